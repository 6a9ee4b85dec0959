// The player's own log. In the window the terminal stays quiet: the game's log lines and the
// host's notes go to a log file (and the trace), and the terminal shows only the host's
// warnings and errors, or every line with --verbose. Headless runs echo every line on
// standard error, as the engine's log does by default.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/trace.h"

namespace player {

// Whether warn() also writes to the terminal itself: true where the engine's log does not
// already echo every line there (the window without --verbose).
void setWarningsToTerminal(bool enabled);
// A warning or error of the host: one log line "[desktop] TEXT" (log file and trace), and on
// the terminal as "quimbletoft: TEXT".
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The default log file: $XDG_STATE_HOME/quimbletoft/quimbletoft.log.
std::string defaultLogFile();

// Writes every "log" event as one time-stamped line and hands every event on to the next
// sink (the trace file), if any. The previous run's log is kept once as FILE.old, and the
// file never grows without bound: a run whose log passes the limit starts it afresh, with a
// first line that says so, and leaves the previous run's log alone.
class LogFile : public engine::TraceSink {
public:
    static constexpr long kMaxBytes = 4L * 1024 * 1024;

    // `maxBytes` is where a long run starts its log afresh.
    explicit LogFile(long maxBytes = kMaxBytes) : m_maxBytes(maxBytes) {}
    ~LogFile() override;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Creates the folder and starts a fresh file. On failure returns false with error().
    bool open(const std::string& path);
    void setNext(engine::TraceSink* next) { m_next = next; }
    void onEvent(const engine::TraceEvent& event) override;
    // Writes one line; safe from any thread (the sound library reports from its own).
    void writeLine(const std::string& line);

    const std::string& path() const { return m_path; }
    const std::string& error() const { return m_error; }

private:
    void rotate();

    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    long m_maxBytes;
    long m_bytes = 0;
    std::string m_path;
    std::string m_error;
    engine::TraceSink* m_next = nullptr;
};

// Sends the messages the ALSA library prints on its own (one for every probe of a missing
// sound card) to the log file instead of the terminal; null puts them back.
void routeSoundLibraryMessages(LogFile* log);

// While one lives, the ALSA library's messages go nowhere (the same tens of lines for each
// retry of a missing sound card would otherwise fill the log or the terminal).
class QuietSoundLibrary {
public:
    QuietSoundLibrary();
    ~QuietSoundLibrary();
    QuietSoundLibrary(const QuietSoundLibrary&) = delete;
    QuietSoundLibrary& operator=(const QuietSoundLibrary&) = delete;
};

}  // namespace player
