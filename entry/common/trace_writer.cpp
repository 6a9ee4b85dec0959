/*
 * Turns engine events into JSON objects and appends them to a file, one line each. onEvent()
 * stamps an event with the director's frame count, and the first failed write leaves its reason in
 * m_failure, which turns every later call into a no-op.
 */
#include "trace_writer.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/director.h"
#include "engine/float_text.h"

namespace player {

// Widening 0.1f directly gives 0.10000000149011612, so the value goes through its short text and
// back. Infinity and NaN skip that trip.
double tidy(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    double shortest = static_cast<double>(value);
    engine::parseFloatText(engine::floatText(value), shortest);
    return shortest;
}

nlohmann::ordered_json toJson(const engine::TraceValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else {
                return v;
            }
        },
        value);
}

// The ordered JSON type keeps keys in the order they are added, which puts "frame" and "kind"
// first.
nlohmann::ordered_json eventToJson(const engine::TraceEvent& event, uint64_t frame) {
    nlohmann::ordered_json object;
    object["frame"] = frame;
    object["kind"] = event.kind;
    for (const auto& [key, value] : event.fields) {
        object[key] = toJson(value);
    }
    return object;
}

JsonLinesTraceWriter::JsonLinesTraceWriter(const std::string& path)
    : m_file(std::fopen(path.c_str(), "wb")), m_path(path) {}

JsonLinesTraceWriter::~JsonLinesTraceWriter() {
    if (m_file) std::fclose(m_file);
}

void JsonLinesTraceWriter::onEvent(const engine::TraceEvent& event) {
    if (!m_file || failed()) return;
    // Log text from the game may hold bytes that are not UTF-8; replace them rather than fail.
    const std::string line = eventToJson(event, engine::Director::instance().frameCount())
                                 .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Cleared so that an error left by an earlier call is not reported as the cause of this
    // failure.
    errno = 0;
    const bool written = std::fwrite(line.data(), 1, line.size(), m_file) == line.size() &&
                         std::fputc('\n', m_file) != EOF && std::fflush(m_file) == 0;
    if (!written) {
        m_failure =
            "cannot write the trace file " + m_path + ": " + (errno != 0 ? std::strerror(errno) : "write error");
    }
}

}  // namespace player
