#include "run_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace player {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "quimbletoft-data-";
constexpr size_t kRandomLength = 6;  // mkdtemp's XXXXXX: letters and digits

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiAlnum(char c) { return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool processIsGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Opens a folder of this user without following a link; -1 for anything else.
int openOwnFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool RunFolder::create(const std::string& parent) {
    remove();
    std::string path = (fs::path(parent) / (std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(path.data())) return false;
    // Locked at once: between mkdtemp and here only the pid, which is alive, guards it.
    const int fd = openOwnFolder(path);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        ::rmdir(path.c_str());
        errno = error;
        return false;
    }
    m_path = std::move(path);
    m_lock = fd;
    return true;
}

void RunFolder::remove() {
    if (!m_path.empty()) {
        std::error_code ec;
        fs::remove_all(m_path, ec);
        m_path.clear();
    }
    if (m_lock >= 0) ::close(m_lock);
    m_lock = -1;
}

std::string runFolderParent() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

bool parseRunFolderName(std::string_view name, long& pid) {
    if (name.substr(0, kPrefix.size()) != kPrefix) return false;
    name.remove_prefix(kPrefix.size());
    size_t digits = 0;
    while (digits < name.size() && isAsciiDigit(name[digits])) ++digits;
    // A pid: 1 to 10 digits, no leading zero; then "-" and the six letters or digits.
    if (digits == 0 || digits > 10 || name[0] == '0') return false;
    if (name.size() != digits + 1 + kRandomLength || name[digits] != '-') return false;
    for (char c : name.substr(digits + 1)) {
        if (!isAsciiAlnum(c)) return false;
    }
    pid = std::strtol(std::string(name.substr(0, digits)).c_str(), nullptr, 10);
    return pid > 0;
}

int removeStaleRunFolders(const std::string& parent) {
    int removed = 0;
    std::error_code ec;
    fs::directory_iterator it(parent, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        long pid = 0;
        if (!parseRunFolderName(it->path().filename().string(), pid) || !processIsGone(pid)) continue;
        const std::string path = it->path().string();
        const int fd = openOwnFolder(path);
        if (fd < 0) continue;
        // A free lock means no run holds it, not even one in another pid namespace.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code removeError;
            if (fs::remove_all(path, removeError) > 0 && !removeError) ++removed;
        }
        ::close(fd);
    }
    return removed;
}

}  // namespace player
