// Counts every allocation of a benchmark program through its own operator new, so a
// benchmark can report what a frame or an event allocates. Include it in one file only.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace qt_bench {
inline std::atomic<long> g_allocations{0};
}  // namespace qt_bench

// The replacements pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    qt_bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
