/*
 * Works out a desktop user's folders from environment variables, the password database and the
 * xdg-user-dir program. The longer paths are built from homeFolder and picturesFolder, and nothing
 * is cached: a call reads the environment again, and picturesFolder may start a child process. No
 * folder is created here. The gallery and screenshot folders end in a slash, so a file name can be
 * appended directly.
 */
#include "user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace player {
namespace {

// Unset, empty and relative values all come back as "", so callers have one case to test.
std::string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

// Stops at one character: "/home/a//" becomes "/home/a", but "/" stays "/".
std::string withoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// What xdg-user-dir prints for PICTURES, or "" when it is not installed.
std::string runXdgUserDir() {
    std::FILE* pipe = ::popen("xdg-user-dir PICTURES 2>/dev/null", "r");
    if (!pipe) return {};
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// The file system is asked first, so a symbolic link to the same folder counts as equal. When that
// fails, for example because a folder does not exist, the spelling decides.
bool sameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return withoutTrailingSlash(a) == withoutTrailingSlash(b);
}

}  // namespace

std::string homeFolder() {
    if (std::string home = absoluteVariable("HOME"); !home.empty()) return withoutTrailingSlash(home);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
        return withoutTrailingSlash(pw->pw_dir);
    }
    return ".";
}

std::string xdgBaseFolder(const char* variable, const char* fallbackInHome) {
    if (std::string folder = absoluteVariable(variable); !folder.empty()) return withoutTrailingSlash(folder);
    return homeFolder() + "/" + fallbackInHome;
}

std::string picturesFolder() {
    const std::string home = homeFolder();
    std::string pictures = absoluteVariable("XDG_PICTURES_DIR");
    if (pictures.empty()) pictures = runXdgUserDir();
    // The program's output has not passed absoluteVariable, so it is tested for a leading slash
    // here.
    if (pictures.empty() || pictures[0] != '/' || sameFolder(pictures, home)) return home + "/Pictures";
    return withoutTrailingSlash(pictures);
}

std::string defaultGalleryFolder() { return picturesFolder() + "/Quimbletoft/"; }

std::string defaultScreenshotFolder() { return defaultGalleryFolder() + "Screenshots/"; }

}  // namespace player
