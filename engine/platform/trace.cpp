/*
 * Hands trace events to one replaceable sink, which must outlive its use here; without one, events
 * are dropped.
 */
#include "engine/trace.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<TraceSink*> g_sink{nullptr};
}  // namespace

void setTraceSink(TraceSink* sink) { g_sink.store(sink); }

TraceSink* traceSink() { return g_sink.load(); }

void trace(const TraceEvent& event) {
    if (TraceSink* sink = g_sink.load()) sink->onEvent(event);
}

}  // namespace engine
