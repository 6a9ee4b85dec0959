// Collects the trace events reported while it is alive, for tests that check what the engine
// reported. Installs itself as the trace sink and puts the previous one back when destroyed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/trace.h"

namespace enginetest {

class TraceRecorder : public engine::TraceSink {
public:
    TraceRecorder() : m_previous(engine::traceSink()) { engine::setTraceSink(this); }
    ~TraceRecorder() override { engine::setTraceSink(m_previous); }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    void onEvent(const engine::TraceEvent& event) override { m_events.push_back(event); }

    const std::vector<engine::TraceEvent>& events() const { return m_events; }
    std::vector<engine::TraceEvent> ofKind(const std::string& kind) const {
        std::vector<engine::TraceEvent> out;
        for (const auto& e : m_events) {
            if (e.kind == kind) out.push_back(e);
        }
        return out;
    }
    void clear() { m_events.clear(); }

private:
    engine::TraceSink* m_previous;
    std::vector<engine::TraceEvent> m_events;
};

// The value of a field of an event (monostate when the event has no such field).
inline engine::TraceValue field(const engine::TraceEvent& event, const std::string& key) {
    for (const auto& [k, v] : event.fields) {
        if (k == key) return v;
    }
    return std::monostate{};
}

inline bool hasField(const engine::TraceEvent& event, const std::string& key) {
    for (const auto& [k, v] : event.fields) {
        if (k == key) return true;
    }
    return false;
}

// The field as a given type; fails the test when it holds another.
template <typename T>
T fieldAs(const engine::TraceEvent& event, const std::string& key) {
    const engine::TraceValue v = field(event, key);
    const T* p = std::get_if<T>(&v);
    EXPECT_NE(p, nullptr) << "field \"" << key << "\" of a \"" << event.kind << "\" event";
    return p ? *p : T{};
}

}  // namespace enginetest
