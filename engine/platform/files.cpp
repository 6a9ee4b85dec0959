#include "engine/files.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/log.h"

namespace engine {

namespace {

std::string g_assetRoot;
std::string g_writablePath;

std::string withTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

void createFolder(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) log("Cannot create the folder %s: %s", folder.c_str(), ec.message().c_str());
}

std::string defaultWritablePath() {
    if (char* pref = SDL_GetPrefPath("zerandim", "Quimbletoft")) {
        std::string path = pref;
        SDL_free(pref);
        return withTrailingSlash(std::move(path));
    }
    std::error_code ec;
    std::string fallback = (std::filesystem::temp_directory_path(ec) / "Quimbletoft").string();
    log("No preference folder (%s); writing to %s", SDL_GetError(), fallback.c_str());
    return withTrailingSlash(std::move(fallback));
}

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

// Makes a finished rename durable; failure here does not undo the write.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

const std::string& assetRoot() { return g_assetRoot; }

void setAssetRoot(std::string folder) { g_assetRoot = withTrailingSlash(std::move(folder)); }

std::string assetPath(std::string_view name) {
    std::string path = g_assetRoot;
    path.append(name);
    return path;
}

const std::string& writablePath() {
    if (g_writablePath.empty()) g_writablePath = defaultWritablePath();
    // Made again if it vanished while we ran (a cleaned cache, a test's temporary folder).
    struct stat st {};
    if (::stat(g_writablePath.c_str(), &st) != 0) createFolder(g_writablePath);
    return g_writablePath;
}

void setWritablePath(std::string folder) {
    g_writablePath = withTrailingSlash(std::move(folder));
    createFolder(g_writablePath);
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    const std::string temp =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    const auto slash = path.rfind('/');
    syncFolder(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
    return true;
}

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

}  // namespace engine
