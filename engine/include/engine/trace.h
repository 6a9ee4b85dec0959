// The event sink: everything observable the engine does (log lines, Java calls, sounds,
// scene changes, user-default writes, file writes, missing assets) is reported here as a
// small structured event. The headless runner formats these as JSON Lines; without a sink
// the events are dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using TraceValue = std::variant<std::monostate, bool, int64_t, double, std::string, std::vector<std::string>>;

struct TraceEvent {
    std::string kind;  // "log", "java", "audio", "scene", "defaults", "file", "missing", ...
    std::vector<std::pair<std::string, TraceValue>> fields;

    TraceEvent& with(std::string key, TraceValue value) {
        fields.emplace_back(std::move(key), std::move(value));
        return *this;
    }
};

class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void onEvent(const TraceEvent& event) = 0;
};

// Installs the process-wide sink (null to remove it). The caller keeps it alive.
void setTraceSink(TraceSink* sink);
TraceSink* traceSink();
// Reports an event to the sink, if there is one.
void trace(const TraceEvent& event);

}  // namespace engine
