/*
 * Keeps copies of the game's pictures in a folder. save() checks the name and the source, writes a
 * hidden temporary file inside the gallery folder, and only then gives it a name built from the
 * clock. removeStaleCopies() clears away temporary files whose writer is gone. The two work
 * together through the temporary name pattern and a file lock, so a change to either must be made
 * on both sides. The clock is passed in, which lets photos be named by real or by virtual time.
 */
#include "gallery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/director.h"

namespace player {
namespace fs = std::filesystem;

namespace {

// save() builds its mkostemp template from these two constants and isGalleryTempName() recognises
// the result by them.
constexpr const char* kTempPrefix = ".Quimbletoft-";
constexpr size_t kTempRandomLength = 6;  // what mkostemp puts in place of XXXXXX

// An empty folder stays empty, since adding a slash would turn it into the root folder.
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
        // write() may take fewer bytes than asked. If 65536 were read and 40000 written, the next
        // call writes the remaining 25536 from offset 40000.
        ssize_t done = 0;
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

}  // namespace

// ".." is refused anywhere in the name, so "a..png" fails too. An embedded zero byte is refused
// because c_str() would end the path there, and the file opened would not be the one named.
bool isBareFileName(const std::string& name) {
    if (name.empty() || name == ".") return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.find("..") != std::string::npos) return false;
    if (name.find('\0') != std::string::npos) return false;
    return true;
}

// tm_year counts from 1900 and tm_mon from 0, so 100 and 0 print as 2000 and 01. At midnight of
// that first day, n = 1 with ".png" gives "Quimbletoft-20000101-000000.png" and n = 2 gives
// "Quimbletoft-20000101-000000-2.png".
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
    // lstat() looks at a symbolic link itself, so a link is turned away below as not a regular
    // file; O_NOFOLLOW in the later open() holds to the same rule.
    if (::lstat(source.c_str(), &info) != 0) {
        result.reason = "no such file in the writable folder";
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.reason = "not a regular file";
        return result;
    }
    // Up to here the default status, Refused, stands. From here each early return reports Failed
    // without setting it again.
    result.status = GalleryResult::Status::Failed;
    std::error_code ec;
    fs::create_directories(m_folder, ec);
    if (ec) {
        result.reason = "cannot create the gallery folder: " + ec.message();
        return result;
    }

    const int src = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (src < 0) {
        result.reason = std::string("cannot read the file: ") + std::strerror(errno);
        return result;
    }
    // Copy into a private temporary file first, then give it its name with link(), which
    // fails rather than replace an existing file. The lock tells removeStaleCopies() of
    // another player that this copy is still being written.
    std::string temp = m_folder + kTempPrefix + std::string(kTempRandomLength, 'X');
    // mkostemp() writes the chosen name back into temp, which is why temp is not const. The file
    // lies in the gallery folder itself because link() and rename() cannot cross file systems.
    const int dst = ::mkostemp(temp.data(), O_CLOEXEC);
    if (dst < 0) {
        result.reason = std::string("cannot write in the gallery folder: ") + std::strerror(errno);
        ::close(src);
        return result;
    }
    ::flock(dst, LOCK_EX | LOCK_NB);
    bool copied = copyInto(src, dst);
    ::close(src);
    ::fchmod(dst, 0644);
    // Some write errors only surface at fsync() or close(), so both count towards the copy's
    // success.
    if (::fsync(dst) != 0) copied = false;
    if (::close(dst) != 0) copied = false;
    if (!copied) {
        ::unlink(temp.c_str());
        result.reason = "copy failed";
        return result;
    }

    const size_t dot = name.rfind('.');
    // The last dot decides: "a.b.jpg" keeps ".jpg". A name without a dot, or whose only dot comes
    // first, gets ".png".
    const std::string extension = dot == std::string::npos || dot == 0 ? ".png" : name.substr(dot);
    // Read once, so all candidates carry the same second and differ only in their number.
    const std::tm when = m_clock();
    // A name already taken moves on to the next number, up to 9999. An error other than a taken
    // name leaves the loop at the break.
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = galleryFileName(when, n, extension);
        const std::string target = m_folder + candidate;
        if (::link(temp.c_str(), target.c_str()) == 0) {
            ::unlink(temp.c_str());
            result.status = GalleryResult::Status::Saved;
            result.savedName = candidate;
            result.savedPath = target;
            return result;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: fall back to an exclusive rename check.
        if (::access(target.c_str(), F_OK) == 0) continue;
        if (::rename(temp.c_str(), target.c_str()) == 0) {
            result.status = GalleryResult::Status::Saved;
            result.savedName = candidate;
            result.savedPath = target;
            return result;
        }
        break;
    }
    ::unlink(temp.c_str());
    result.reason = std::string("cannot name the copy: ") + std::strerror(errno);
    return result;
}

int Gallery::removeStaleCopies() {
    DIR* dir = ::opendir(m_folder.c_str());
    // A folder that cannot be opened, such as one not created yet, counts as nothing to remove.
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!isGalleryTempName(name)) continue;
        // O_NONBLOCK keeps the open from waiting on a named pipe that happens to match the
        // pattern.
        const int fd = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // The tests below run left to right with the unlink last, so a file goes only after it
        // proved regular, owned by this user and free to lock.
        struct stat info {};
        // A copy still being written holds its lock; a dead player's lock is gone with it.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(::dirfd(dir), name.c_str(), 0) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

bool isGalleryTempName(const std::string& name) {
    const size_t prefix = std::strlen(kTempPrefix);
    // The length must match exactly: 13 characters of prefix and 6 random ones, 19 in all.
    // Finished photos lack the leading dot and so do not match.
    if (name.size() != prefix + kTempRandomLength || name.compare(0, prefix, kTempPrefix) != 0) return false;
    for (size_t i = prefix; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm out{};
    ::localtime_r(&now, &out);
    return out;
}

std::tm virtualNow() {
    constexpr std::time_t kStart = 946684800;  // 2000-01-01 00:00:00 UTC
    // The director's time is cut to whole seconds: 61.9 gives 00:01:01. gmtime_r() keeps the
    // result independent of the host's time zone.
    const std::time_t now = kStart + static_cast<std::time_t>(engine::Director::instance().time());
    std::tm out{};
    ::gmtime_r(&now, &out);
    return out;
}

}  // namespace player
