/*
 * Reads on/off settings from small `key = value` files and merges them into the program's options.
 * readConfig() goes through the files in order and collects everything in one ConfigResult, so a
 * later file overrides an earlier one. Problems become warnings and cost only the line or the file
 * concerned; a missing file is passed over silently.
 */
#include "config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "user_dirs.h"

namespace player {
namespace {

// Far above any real config file; a bigger one is not a config file.
constexpr off_t kMaxConfigBytes = 64 * 1024;
// How much of a bad key or value a warning repeats.
constexpr size_t kMaxEcho = 40;

std::string trim(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string lower(std::string text) {
    // std::tolower is defined only for unsigned char values and EOF, hence the cast for bytes
    // above 0x7F.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A piece of a bad line as a warning shows it: short, with control bytes made visible.
std::string echo(const std::string& text) {
    std::string out;
    // The limit counts bytes of the input, so an echo with many control bytes comes out longer
    // than kMaxEcho.
    for (size_t i = 0; i < text.size() && i < kMaxEcho; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kMaxEcho) out += "...";
    return out;
}

std::optional<bool> parseYesNo(const std::string& value) {
    const std::string v = lower(value);
    if (v == "yes" || v == "true" || v == "on" || v == "1") return true;
    if (v == "no" || v == "false" || v == "off" || v == "0") return false;
    return std::nullopt;
}

// Reads a regular file of config size without blocking on a pipe or a device.
enum class ReadStatus { Read, Missing, Refused };
ReadStatus readSmallFile(const std::string& path, std::string& out, std::string& why) {
    // With O_NONBLOCK, opening a pipe that has no writer returns at once instead of hanging the
    // start of the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that a part of the path is a plain file, so the config file cannot exist
        // either.
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
        why = std::strerror(errno);
        return ReadStatus::Refused;
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the file examined is the very one that is read
    // below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return ReadStatus::Refused;
    }
    if (info.st_size > kMaxConfigBytes) {
        ::close(fd);
        why = "larger than a config file can be";
        return ReadStatus::Refused;
    }
    out.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // The reason is taken before close(), which may change errno.
            why = std::strerror(errno);
            ::close(fd);
            return ReadStatus::Refused;
        }
        out.append(buffer, static_cast<size_t>(n));
        // Checked again while reading, because a file can grow after fstat() and some special file
        // systems report a size of 0.
        if (out.size() > static_cast<size_t>(kMaxConfigBytes)) {
            why = "larger than a config file can be";
            ::close(fd);
            return ReadStatus::Refused;
        }
    }
    ::close(fd);
    return ReadStatus::Read;
}

}  // namespace

std::vector<std::string> configFiles() {
    // The system-wide file comes first and the user's second, which lets the user's settings win
    // in readConfig().
    return {"/etc/quimbletoft/quimbletoft.conf",
            xdgBaseFolder("XDG_CONFIG_HOME", ".config") + "/quimbletoft/quimbletoft.conf"};
}

// Adds to `result` without resetting it, so settings from an earlier file stay unless a line here
// sets them again. Within one file the last line for a setting wins too.
void readConfigText(const std::string& text, const std::string& fileName, ConfigResult& result) {
    ConfigSettings& s = result.settings;
    size_t start = 0;
    int number = 0;
    // A UTF-8 byte-order mark that an editor may have put at the start is not part of the text.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) start = 3;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        ++number;
        // Blank and comment lines are skipped only after they are counted, so the numbers in
        // warnings match an editor's.
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;

        auto warn = [&](const std::string& what) {
            result.warnings.push_back(fileName + ":" + std::to_string(number) + ": " + what + "; line skipped");
        };
        // Splits at the first '='; a further one belongs to the value, which parseYesNo() then
        // refuses.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            warn("not a 'key = value' line: '" + echo(line) + "'");
            continue;
        }
        const std::string key = lower(trim(std::string_view(line).substr(0, eq)));
        const std::string value = trim(std::string_view(line).substr(eq + 1));
        const std::optional<bool> yes = parseYesNo(value);
        // The key is checked before the value, so a misspelt key is reported as such whatever its
        // value is.
        if (key != "fullscreen" && key != "windowed" && key != "kiosk" && key != "mute" && key != "sound" &&
            key != "verbose") {
            warn("unknown setting '" + echo(key) + "'");
            continue;
        }
        if (!yes) {
            warn("'" + key + "' takes yes or no" + std::string(key == "sound" ? " (or on or off)" : "") + ", not '" +
                 echo(value) + "'");
            continue;
        }
        // `windowed` and `sound` are the opposites of `fullscreen` and `mute` and write the same
        // fields: `windowed = yes` stores false in `fullscreen`. Whichever of a pair comes last
        // decides.
        if (key == "fullscreen")
            s.fullscreen = *yes;
        else if (key == "windowed")
            s.fullscreen = !*yes;
        else if (key == "kiosk")
            s.kiosk = *yes;
        else if (key == "mute")
            s.mute = *yes;
        else if (key == "sound")
            s.mute = !*yes;
        else if (key == "verbose")
            s.verbose = *yes;
    }
}

ConfigResult readConfig(const std::vector<std::string>& files) {
    ConfigResult result;
    for (const std::string& file : files) {
        std::string text, why;
        switch (readSmallFile(file, text, why)) {
            case ReadStatus::Missing: break;
            case ReadStatus::Refused: result.warnings.push_back(file + ": " + why + "; file skipped"); break;
            case ReadStatus::Read: readConfigText(text, file, result); break;
        }
    }
    return result;
}

// Fills gaps only: a field already set in `options` keeps its value, and the config's value goes
// in where it is not.
void applyConfig(Options& options, const ConfigSettings& settings) {
    if (!options.fullscreen) options.fullscreen = settings.fullscreen;
    if (!options.kiosk) options.kiosk = settings.kiosk;
    if (!options.mute) options.mute = settings.mute;
    if (!options.verbose) options.verbose = settings.verbose;
}

}  // namespace player
