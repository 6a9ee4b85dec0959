/*
 * Finds the folders the program reads from and writes to, and reads and writes whole files with
 * plain POSIX calls. Two process-wide strings hold the asset and writable folders; setters replace
 * them, and the writable one is otherwise chosen on first request. Writing goes through a
 * temporary file beside the target that is renamed over it, so a reader sees the old content or
 * the new. A process that dies midway leaves its temporary behind, and the cleanup at the end
 * recognises such names and removes those whose writer is gone.
 */
#include "engine/files.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/log.h"
#include "engine/process_state.h"

namespace engine {

namespace {

// Both are either empty or end in '/', so a path is made by appending a name. An empty writable
// path means none has been chosen yet.
std::string g_assetRoot;
std::string g_writablePath;

// Empty stays empty: adding a slash would turn "no folder" into the filesystem root.
std::string withTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Said once while the same folder keeps failing the same way.
void createFolder(const std::string& folder) {
    static std::string lastFailure;
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec) {
        // Forgetting the failure on success lets the same one be logged again if it returns later.
        lastFailure.clear();
        return;
    }
    const std::string failure = folder + ": " + ec.message();
    if (failure != lastFailure) log("Cannot create the folder %s", failure.c_str());
    lastFailure = failure;
}

std::string defaultWritablePath() {
    const AppIdentity& app = appIdentity();
    if (char* pref = SDL_GetPrefPath(app.organisation.c_str(), app.name.c_str())) {
        // SDL allocated this string, so it is copied before SDL_free() releases it.
        std::string path = pref;
        SDL_free(pref);
        return withTrailingSlash(std::move(path));
    }
    std::error_code ec;
    std::string fallback = (std::filesystem::temp_directory_path(ec) / app.name).string();
    log("No preference folder (%s); writing to %s", SDL_GetError(), fallback.c_str());
    return withTrailingSlash(std::move(fallback));
}

// write() may take fewer bytes than asked, so the loop advances by what was accepted; a call
// interrupted by a signal is repeated.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Whether `text` is one or more decimal digits.
bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The writing process's id when `name` is a temporary of ours: "<file>.tmp-<pid>-<n>" from
// writeFileAtomically(), or "<picture>.png.tmp<pid>" from savePng() of earlier versions;
// else 0.
long temporaryOwner(std::string_view name) {
    // For "a.txt.tmp-1234-7", `at` is 5 and `rest` is "-1234-7"; the dash form then yields pid
    // "1234" and checks that "7" is all digits. "a.png.tmp1234" takes the other branch and also
    // gives 1234.
    const size_t at = name.rfind(".tmp");
    if (at == std::string_view::npos || at == 0) return 0;
    std::string_view rest = name.substr(at + 4);
    std::string_view pid;
    if (!rest.empty() && rest.front() == '-') {
        rest.remove_prefix(1);
        const size_t dash = rest.find('-');
        if (dash == std::string_view::npos || !allDigits(rest.substr(dash + 1))) return 0;
        pid = rest.substr(0, dash);
    } else {
        if (!name.substr(0, at).ends_with(".png")) return 0;
        pid = rest;
    }
    // Nine digits at most fit a 32-bit long, so std::stol() cannot overflow and throw.
    if (!allDigits(pid) || pid.size() > 9) return 0;
    return std::stol(std::string(pid));
}

// Whether a process of that id may still be running (one we may not signal counts as running).
bool processRuns(long pid) { return pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// Makes a finished rename durable; failure here does not undo the write.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

const std::string& assetRoot() { return g_assetRoot; }

void setAssetRoot(std::string folder) {
    g_assetRoot = withTrailingSlash(std::move(folder));
    // Without its asset folder the game still runs, with empty pictures and no sound; one
    // line says why before the reports of each missing picture.
    struct stat st {};
    if (!g_assetRoot.empty() && (::stat(g_assetRoot.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        log("The asset folder %s is missing: no picture or sound can be shown", g_assetRoot.c_str());
}

std::string assetPath(std::string_view name) {
    std::string path = g_assetRoot;
    path.append(name);
    return path;
}

const std::string& writablePath() {
    if (g_writablePath.empty()) g_writablePath = defaultWritablePath();
    // Made again if it vanished while we ran (a cleaned cache, a test's temporary folder).
    struct stat st {};
    // Just ENOENT leads to creation; for example, a plain file standing in the folder's place
    // gives ENOTDIR and is left alone.
    if (::stat(g_writablePath.c_str(), &st) != 0 && errno == ENOENT) createFolder(g_writablePath);
    return g_writablePath;
}

void setWritablePath(std::string folder) {
    g_writablePath = withTrailingSlash(std::move(folder));
    createFolder(g_writablePath);
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    // The pid separates processes and the atomic counter separates calls within one, so
    // simultaneous writers of the same path never share a temporary. The name's form must stay in
    // step with temporaryOwner(), or leftovers are no longer recognised.
    const std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    int error = 0;
    // Keeps the first error, since the later close() and unlink() may change errno before the
    // caller reads it.
    auto step = [&error](bool done) {
        if (!done && error == 0) error = errno != 0 ? errno : EIO;
        return done;
    };
    bool ok = step(writeAll(fd, bytes));
    // The data must reach the disk before the rename; otherwise a power loss could leave the new
    // name on incomplete content.
    ok = ok && step(::fsync(fd) == 0);
    // close() stands before `&& ok` so that the descriptor is released even when an earlier step
    // failed.
    ok = step(::close(fd) == 0) && ok;
    ok = ok && step(::rename(temp.c_str(), path.c_str()) == 0);
    if (!ok) {
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    const auto slash = path.rfind('/');
    // "/data/a.txt" syncs "/data/"; a path without a slash passes an empty string, which
    // syncFolder() takes as the current folder.
    syncFolder(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
    return true;
}

// `out` is assigned after the last read, so a failure leaves the caller's string untouched.
bool readFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string data;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

bool readRegularFile(const std::string& path, std::string& out, size_t maxBytes, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    // Checking the open descriptor instead of the path ensures that the file examined is the one
    // read, even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return fail(folder ? "a folder, not a file" : "not a regular file");
    }
    const auto tooBig = [&] { return fail("larger than " + std::to_string(maxBytes) + " bytes"); };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return tooBig();
    }
    std::string data;
    data.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first because close() may overwrite errno.
            const int error = errno;
            ::close(fd);
            return fail(std::string("read error: ") + std::strerror(error));
        }
        if (n == 0) break;
        // A file of exactly maxBytes is accepted; one byte more is refused.
        if (data.size() + static_cast<size_t>(n) > maxBytes) {  // grew while we read it
            ::close(fd);
            return tooBig();
        }
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

int removeStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return 0;
    const std::string prefix = withTrailingSlash(folder);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const long owner = temporaryOwner(name);
        // Zero means the name is not a temporary of ours. Those of running processes, this one
        // included, may still be in use and stay.
        if (owner <= 0 || processRuns(owner)) continue;
        const std::string path = prefix + std::string(name);
        struct stat st {};
        // lstat() does not follow links, so a symbolic link with a matching name is skipped, as is
        // a folder.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) {
            ++removed;
        } else {
            log("Cannot remove the stale temporary %s: %s", path.c_str(), std::strerror(errno));
        }
    }
    ::closedir(dir);
    if (removed > 0) log("Removed %d stale temporary file%s from %s", removed, removed == 1 ? "" : "s", folder.c_str());
    return removed;
}

}  // namespace engine
