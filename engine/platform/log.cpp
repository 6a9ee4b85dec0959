/*
 * Formats printf-style messages into single lines and sends each to the platform's log and to the
 * trace. log() formats and hands over to logLine(), while androidLog() carries its own priority
 * and tag. Switching standard error off silences only that output: the trace event is still sent.
 */
#include "engine/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/process_state.h"
#include "engine/trace.h"

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace engine {

namespace {

std::atomic<bool> g_toStderr{true};

// The first pass works on a copy because vsnprintf uses up its argument list, and a long message
// needs the list again. A text of 600 characters gives needed = 600, so the second pass gets 601
// bytes, one for the terminating zero. A null format or a formatting error gives an empty line.
__attribute__((format(printf, 1, 0))) std::string formatLine(const char* format, va_list args) {
    if (!format) return {};
    va_list copy;
    va_copy(copy, args);
    char small[512];
    const int needed = std::vsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    if (needed < 0) return {};
    std::string text;
    // needed leaves out the terminating zero: 511 characters still fit the small buffer, 512 do
    // not.
    if (static_cast<size_t>(needed) < sizeof(small)) {
        text.assign(small, static_cast<size_t>(needed));
    } else {
        std::vector<char> big(static_cast<size_t>(needed) + 1);
        std::vsnprintf(big.data(), big.size(), format, args);
        text.assign(big.data(), static_cast<size_t>(needed));
    }
    return text;
}

// A log line is one line: line breaks inside it become spaces.
std::string singleLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

char priorityLetter(int priority) {
    // Android's priorities: 2 verbose, 3 debug, 4 info, 5 warn, 6 error, 7 fatal.
    static constexpr char kLetters[] = {'V', 'D', 'I', 'W', 'E', 'F'};
    // Priority 5, for example, takes index 3, 'W'.
    if (priority >= 2 && priority <= 7) return kLetters[priority - 2];
    return '?';
}

// Android drops standard error: there the lines go to the system log.
void writeLine(int priority, const char* tag, const std::string& line) {
#if defined(__ANDROID__)
    __android_log_write(priority, tag != nullptr ? tag : appIdentity().name.c_str(), line.c_str());
#else
    if (!g_toStderr.load()) return;
    if (tag == nullptr)
        std::fprintf(stderr, "%s\n", line.c_str());
    else
        std::fprintf(stderr, "%c/%s: %s\n", priorityLetter(priority), tag, line.c_str());
#endif
}

}  // namespace

void logLine(const std::string& text) {
    const std::string line = singleLine(text);
    // Debug priority without a tag: standard error gets the bare text, Android the app's name as
    // tag.
    writeLine(3, nullptr, line);
    trace(TraceEvent{"log", {}}.with("text", line));
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatLine(format, args);
    va_end(args);
    logLine(text);
}

void androidLog(int priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = singleLine(formatLine(format, args));
    va_end(args);
    // A null tag becomes empty text here, so standard error still shows the priority, as in "W/:
    // text".
    const std::string tagText = tag ? tag : "";
    writeLine(priority, tagText.c_str(), line);
    trace(
        TraceEvent{"log", {}}.with("text", line).with("priority", static_cast<int64_t>(priority)).with("tag", tagText));
}

void setLogToStderr(bool enabled) { g_toStderr.store(enabled); }

}  // namespace engine
