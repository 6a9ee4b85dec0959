/*
 * Copies a picture from a writable folder into a gallery folder under a time-stamped name, moving
 * on to a numbered name when that one is taken. Gallery::save checks the name and the source,
 * copies the bytes into a temporary file inside the gallery folder, and then gives the finished
 * copy its final name. The clock is passed in, and localNow and virtualNow both fit: one follows
 * the machine, the other the engine's time. defaultGalleryFolder finds a folder from the
 * environment, the xdg-user-dir tool or the home folder.
 */
#include "gallery.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/director.h"

namespace player {
namespace fs = std::filesystem;

namespace {

// An empty folder stays empty, so that it means the current folder and does not turn into the root
// "/".
std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Writes all bytes of `src` into the open descriptor; false on any error.
bool copyInto(int srcFd, int dstFd) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(srcFd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        ssize_t done = 0;
        // write() may take fewer bytes than offered: of 65536 it might accept 40000, and the next
        // turn then sends the remaining 25536 from offset 40000.
        while (done < n) {
            const ssize_t w = ::write(dstFd, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += w;
        }
    }
}

// Returns an empty string when the tool is missing or prints nothing, which sends the caller on to
// its next choice. The line end the tool prints is cut off, since it would otherwise become part
// of the path.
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

}  // namespace

bool isBareFileName(const std::string& name) {
    if (name.empty() || name == ".") return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    // Refuses two dots in a row anywhere, so "a..png" is turned down as well as "..".
    if (name.find("..") != std::string::npos) return false;
    // A std::string can hold a zero byte, but the system calls stop at it and would open a shorter
    // name than the one checked here.
    if (name.find('\0') != std::string::npos) return false;
    return true;
}

// With n = 1 there is no number: "Quimbletoft-20000101-000000.png". With n = 2 it becomes
// "Quimbletoft-20000101-000000-2.png". The extension brings its own dot.
std::string galleryFileName(std::tm when, int n, const std::string& extension) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "Quimbletoft-%04d%02d%02d-%02d%02d%02d", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string name = stamp;
    if (n > 1) name += "-" + std::to_string(n);
    return name + extension;
}

Gallery::Gallery(std::string folder, std::function<std::tm()> clock)
    : m_folder(withSlash(std::move(folder))), m_clock(std::move(clock)) {}

GalleryResult Gallery::save(const std::string& writableFolder, const std::string& name) {
    GalleryResult result;
    if (!isBareFileName(name)) {
        result.reason = "not a bare file name";
        return result;
    }
    const std::string source = withSlash(writableFolder) + name;
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link fails the regular-file test below
    // instead of being followed.
    if (::lstat(source.c_str(), &info) != 0) {
        result.reason = "no such file in the writable folder";
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.reason = "not a regular file";
        return result;
    }
    // From here on the request itself is acceptable and a return before the naming step is a
    // failure of the copy; the refusals above leave the status as constructed.
    result.status = GalleryResult::Status::Failed;
    std::error_code ec;
    fs::create_directories(m_folder, ec);
    if (ec) {
        result.reason = "cannot create the gallery folder: " + ec.message();
        return result;
    }

    // O_NOFOLLOW makes the open fail if the name has become a symbolic link since the lstat above.
    const int src = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (src < 0) {
        result.reason = std::string("cannot read the file: ") + std::strerror(errno);
        return result;
    }
    // Copy into a private temporary file first, then give it its name with link(), which
    // fails rather than replace an existing file.
    std::string temp = m_folder + ".Quimbletoft-XXXXXX";
    // mkostemp writes the chosen name back into temp. The file sits in the gallery folder because
    // link() cannot cross file systems. It is created readable by its owner alone, hence the wider
    // mode set after the copy.
    const int dst = ::mkostemp(temp.data(), O_CLOEXEC);
    if (dst < 0) {
        result.reason = std::string("cannot write in the gallery folder: ") + std::strerror(errno);
        ::close(src);
        return result;
    }
    bool copied = copyInto(src, dst);
    ::close(src);
    ::fchmod(dst, 0644);
    // Write errors can surface as late as fsync or close, so both count towards the result before
    // the copy gets its final name.
    if (::fsync(dst) != 0) copied = false;
    if (::close(dst) != 0) copied = false;
    if (!copied) {
        ::unlink(temp.c_str());
        result.reason = "copy failed";
        return result;
    }

    const size_t dot = name.rfind('.');
    // "photo.jpg" gives ".jpg"; a name with no dot, or with its one dot in front, gives ".png".
    const std::string extension = dot == std::string::npos || dot == 0 ? ".png" : name.substr(dot);
    // Read once, so that all candidates share one stamp and differ in their number alone.
    const std::tm when = m_clock();
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = galleryFileName(when, n, extension);
        const std::string target = m_folder + candidate;
        if (::link(temp.c_str(), target.c_str()) == 0) {
            ::unlink(temp.c_str());
            result.status = GalleryResult::Status::Saved;
            result.savedName = candidate;
            return result;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: fall back to an exclusive rename check.
        if (::access(target.c_str(), F_OK) == 0) continue;
        if (::rename(temp.c_str(), target.c_str()) == 0) {
            result.status = GalleryResult::Status::Saved;
            result.savedName = candidate;
            return result;
        }
        break;
    }
    ::unlink(temp.c_str());
    result.reason = std::string("cannot name the copy: ") + std::strerror(errno);
    return result;
}

std::string defaultGalleryFolder() {
    std::string pictures;
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) pictures = env;
    if (pictures.empty()) pictures = runXdgUserDir();
    if (pictures.empty()) {
        const char* home = std::getenv("HOME");
        pictures = std::string(home && *home ? home : ".") + "/Pictures";
    }
    return withSlash(pictures) + "Quimbletoft/";
}

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm out{};
    ::localtime_r(&now, &out);
    return out;
}

// Engine seconds counted from a fixed date, in UTC, so the same point in a run gives the same
// stamp on any machine. The fraction is dropped: 61.5 seconds gives 00:01:01.
std::tm virtualNow() {
    constexpr std::time_t kStart = 946684800;  // 2000-01-01 00:00:00 UTC
    const std::time_t now = kStart + static_cast<std::time_t>(engine::Director::instance().time());
    std::tm out{};
    ::gmtime_r(&now, &out);
    return out;
}

}  // namespace player
