// Writes the engine's events as JSON Lines: one object per event, starting with "frame"
// (frames run so far) and "kind", then the event's own fields in the order they came.
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/trace.h"

namespace player {

// A float as the shortest decimal that reads back as the same float, so 0.1f shows as 0.1.
double tidy(float value);

// The JSON form of one trace value: null, bool, integer, number, string or list of strings.
nlohmann::ordered_json toJson(const engine::TraceValue& value);
// The JSON object of one event at the given frame.
nlohmann::ordered_json eventToJson(const engine::TraceEvent& event, uint64_t frame);

class JsonLinesTraceWriter : public engine::TraceSink {
public:
    // Opens (truncates) the file. Check isOpen() before use.
    explicit JsonLinesTraceWriter(const std::string& path);
    ~JsonLinesTraceWriter() override;
    JsonLinesTraceWriter(const JsonLinesTraceWriter&) = delete;
    JsonLinesTraceWriter& operator=(const JsonLinesTraceWriter&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    // Writes one line per event and flushes it, so the file always ends with a whole line.
    // The first write that fails (a full disk) stops the writing: nothing more is written
    // and failure() says why, so the host can end the run rather than lose events silently.
    void onEvent(const engine::TraceEvent& event) override;

    bool failed() const { return !m_failure.empty(); }
    const std::string& failure() const { return m_failure; }

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_failure;
};

}  // namespace player
