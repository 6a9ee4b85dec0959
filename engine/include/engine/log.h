// The engine's log: printf-style, one line per call. Every line goes to standard error and
// to the trace sink, exactly as written.
#pragma once

#include <string>

namespace engine {

// Formats and writes one log line. Newlines inside the text are replaced by spaces.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes an already formatted line.
void logLine(const std::string& text);

// Android-style log with a priority (3 = debug) and a tag. On desktop the line goes to
// standard error and to the trace as a log event with its priority and tag.
void androidLog(int priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Silences standard error output of log lines (the trace still sees them). Used by tests.
void setLogToStderr(bool enabled);

}  // namespace engine
