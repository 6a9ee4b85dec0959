/*
 * Carries log text to a file, to the terminal and to the next trace sink. warn() hands its text to
 * the engine's log; log events that reach LogFile::onEvent() are written by writeLine(), which
 * adds the time and starts the file over when it grows too long. With ALSA built in, the sound
 * library's messages go through alsaMessage() straight to writeLine(), steered by two shared
 * atomics: the log in use and a quiet switch.
 */
#include "player_log.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#if QT_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include "engine/log.h"
#include "user_dirs.h"

namespace player {
namespace fs = std::filesystem;

namespace {

std::atomic<bool> g_warningsToTerminal{false};

__attribute__((format(printf, 1, 0))) std::string vformat(const char* format, va_list args) {
    // The first vsnprintf only measures and uses up the list it is given, so it works on a copy
    // and the second call gets the untouched one. An error or an empty text gives an empty string.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0) return {};
    std::vector<char> text(static_cast<size_t>(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    return std::string(text.data(), static_cast<size_t>(needed));
}

std::string stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Gives null both when the key is absent and when its value is not a string. The pointer leads
// into the event and lasts no longer than it.
const std::string* stringField(const engine::TraceEvent& event, const char* key) {
    for (const auto& [name, value] : event.fields) {
        if (name == key) return std::get_if<std::string>(&value);
    }
    return nullptr;
}

#if QT_HAVE_ALSA
std::atomic<LogFile*> g_soundLog{nullptr};
std::atomic<bool> g_soundQuiet{false};

__attribute__((format(printf, 5, 6))) void alsaMessage(const char* file, int line, const char* function, int err,
                                                       const char* format, ...) {
    LogFile* log = g_soundLog.load();
    if (log == nullptr || g_soundQuiet.load()) return;
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    // strerror wants a positive number; -2 and 2 give the same text here.
    if (err != 0) text += std::string(": ") + std::strerror(err < 0 ? -err : err);
    log->writeLine("ALSA lib " + std::string(file ? file : "?") + ":" + std::to_string(line) + ":(" +
                   (function ? function : "?") + ") " + text);
}
#endif

}  // namespace

void setWarningsToTerminal(bool enabled) { g_warningsToTerminal.store(enabled); }

void warn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    engine::logLine("[desktop] " + text);
    if (g_warningsToTerminal.load()) std::fprintf(stderr, "quimbletoft: %s\n", text.c_str());
}

std::string defaultLogFile() {
    return xdgBaseFolder("XDG_STATE_HOME", ".local/state") + "/quimbletoft/quimbletoft.log";
}

LogFile::~LogFile() {
#if QT_HAVE_ALSA
    // Takes the handler's pointer away before the file closes and the object goes.
    if (g_soundLog.load() == this) routeSoundLibraryMessages(nullptr);
#endif
    if (m_file) std::fclose(m_file);
}

bool LogFile::open(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_path = path;
    std::error_code ec;
    if (const fs::path parent = fs::path(path).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
    // Has to come before fopen, which empties the file. An empty log is not moved, so it cannot
    // push out a useful FILE.old.
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0) fs::rename(path, path + ".old", ec);
    m_file = std::fopen(path.c_str(), "we");
    if (!m_file) {
        m_error = "cannot write the log file " + path + ": " + std::strerror(errno);
        return false;
    }
    m_bytes = 0;
    return true;
}

// Runs with m_mutex already held by writeLine(); locking it again here would deadlock. If the file
// cannot be reopened, m_file stays null and later lines are dropped.
void LogFile::rotate() {
    std::fclose(m_file);
    m_file = std::fopen(m_path.c_str(), "we");
    m_bytes = 0;
    if (!m_file) return;
    const int n =
        std::fprintf(m_file, "%s [desktop] the log passed %ld bytes: its earlier lines of this run are gone\n",
                     stamp().c_str(), m_maxBytes);
    std::fflush(m_file);
    if (n > 0) m_bytes += n;
}

void LogFile::writeLine(const std::string& line) {
    std::lock_guard lock(m_mutex);
    if (!m_file) return;
    const int n = std::fprintf(m_file, "%s %s\n", stamp().c_str(), line.c_str());
    std::fflush(m_file);
    if (n > 0) m_bytes += n;
    if (m_bytes > m_maxBytes) rotate();
}

void LogFile::onEvent(const engine::TraceEvent& event) {
    if (event.kind == "log") {
        if (const std::string* text = stringField(event, "text")) {
            const std::string* tag = stringField(event, "tag");
            writeLine(tag ? *tag + ": " + *text : *text);
        }
    }
    if (m_next) m_next->onEvent(event);
}

void routeSoundLibraryMessages(LogFile* log) {
#if QT_HAVE_ALSA
    // The handler changes only between no log and some log; swapping one log for another just
    // swaps the pointer.
    LogFile* before = g_soundLog.exchange(log);
    if (g_soundQuiet.load()) return;  // the quiet handler stays until the quiet ends
    if (log && !before) snd_lib_error_set_handler(alsaMessage);
    if (!log && before) snd_lib_error_set_handler(nullptr);
#else
    (void)log;
#endif
}

QuietSoundLibrary::QuietSoundLibrary() {
#if QT_HAVE_ALSA
    g_soundQuiet.store(true);
    snd_lib_error_set_handler(alsaMessage);
#endif
}

QuietSoundLibrary::~QuietSoundLibrary() {
#if QT_HAVE_ALSA
    g_soundQuiet.store(false);
    // With a log in place the handler stays, since alsaMessage() then writes to it again.
    if (g_soundLog.load() == nullptr) snd_lib_error_set_handler(nullptr);
#endif
}

}  // namespace player
