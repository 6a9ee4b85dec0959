/*
 * Prints the broken rule with its place, then aborts the process.
 */
#include "core/programmer_error.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void programmerError(const char* file, int line, const char* rule) {
    std::fprintf(stderr, "engine: programmer error at %s:%d: %s\n", file, line, rule);
    // abort() need not flush open streams, so the message goes out first.
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
