// Any bytes as the user-defaults file: reading it never fails hard, and what was read comes
// back the same, float bits included, after the game writes the file and reads it again.
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <variant>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/user_defaults.h"

namespace {

// Equal sizes and sorted keys let both maps be walked in step. The index check comes before
// std::get, which would throw on a different alternative.
bool sameValues(const std::map<std::string, engine::UserDefaults::Value>& a,
                const std::map<std::string, engine::UserDefaults::Value>& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || ia->second.index() != ib->second.index()) return false;
        if (const float* f = std::get_if<float>(&ia->second)) {
            // Bits are compared because a NaN is not equal to itself, while 0.0 and -0.0 are equal
            // though their bits differ.
            if (std::bit_cast<uint32_t>(*f) != std::bit_cast<uint32_t>(std::get<float>(ib->second))) return false;
        } else if (std::get<bool>(ia->second) != std::get<bool>(ib->second)) {
            return false;
        }
    }
    return true;
}

const std::string& folder() {
    // Runs once per process. The process id in the name keeps fuzzers running side by side out of
    // each other's files, and the final slash lets a file name be appended directly.
    static const std::string path = [] {
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        const std::filesystem::path dir = base / ("qt-fuzz-defaults-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::setLogToStderr(false);
        return dir.string() + "/";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = folder();
    engine::setWritablePath(dir);
    const std::string file = dir + engine::UserDefaults::kFileName;
    std::filesystem::remove(file + ".bad");
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before reload reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::UserDefaults& defaults = engine::UserDefaults::instance();
    defaults.reload();
    // A copy, because the second reload works on the same shared object and the values from before
    // it are still needed for the comparison.
    const auto read = defaults.values();
    if (!defaults.flush()) std::abort();
    defaults.reload();
    if (!sameValues(read, defaults.values())) std::abort();
    return 0;
}
