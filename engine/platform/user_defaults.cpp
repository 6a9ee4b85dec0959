#include "engine/user_defaults.h"

#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

namespace {

std::string filePath() { return writablePath() + UserDefaults::kFileName; }

bool validKey(const std::string& key) { return key.find_first_of("\t\n") == std::string::npos; }

std::string floatText(float value) {
    // Shortest text that reads back as the same float, independent of the C locale.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

bool parseFloat(std::string_view text, float& out) {
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Parses one "key<TAB>type<TAB>value" line; false when it is not one.
bool parseLine(std::string_view line, std::string& key, UserDefaults::Value& value) {
    const size_t tab1 = line.find('\t');
    if (tab1 == std::string_view::npos) return false;
    const size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return false;
    const std::string_view type = line.substr(tab1 + 1, tab2 - tab1 - 1);
    const std::string_view text = line.substr(tab2 + 1);
    if (text.find('\t') != std::string_view::npos) return false;
    key.assign(line.substr(0, tab1));
    if (type == "bool") {
        if (text == "true") {
            value = true;
        } else if (text == "false") {
            value = false;
        } else {
            return false;
        }
        return true;
    }
    if (type == "float") {
        float f = 0.0f;
        if (!parseFloat(text, f)) return false;
        value = f;
        return true;
    }
    return false;
}

}  // namespace

UserDefaults& UserDefaults::instance() {
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults() = default;

void UserDefaults::loadIfNeeded() const {
    if (m_loaded) return;
    m_loaded = true;
    m_values.clear();
    const std::string path = filePath();
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    if (!exists && !ec) {  // first run: nothing stored yet
        log("%s not found; starting with empty user defaults", kFileName);
        return;
    }
    std::string data;
    if (!readFile(path, data)) {
        log("%s cannot be read; starting with empty user defaults", kFileName);
        return;
    }
    std::map<std::string, Value> loaded;
    size_t start = 0;
    int lineNumber = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        const std::string_view line(data.data() + start, end - start);
        ++lineNumber;
        start = end + 1;
        if (line.empty()) continue;
        std::string key;
        Value value = false;
        if (!parseLine(line, key, value)) {
            log("%s is corrupt at line %d; starting with empty user defaults", kFileName, lineNumber);
            return;
        }
        loaded[std::move(key)] = value;
    }
    m_values = std::move(loaded);
}

const std::map<std::string, UserDefaults::Value>& UserDefaults::values() const {
    loadIfNeeded();
    return m_values;
}

float UserDefaults::getFloat(const std::string& key, float fallback) {
    loadIfNeeded();
    const auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    const float* f = std::get_if<float>(&it->second);
    return f ? *f : fallback;
}

bool UserDefaults::getBool(const std::string& key, bool fallback) {
    loadIfNeeded();
    const auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    const bool* b = std::get_if<bool>(&it->second);
    return b ? *b : fallback;
}

bool UserDefaults::set(const std::string& key, Value value) {
    if (!validKey(key)) {
        log("User default key refused: it holds a tab or a line break");
        return false;
    }
    loadIfNeeded();
    m_values[key] = value;
    return true;
}

void UserDefaults::setFloat(const std::string& key, float value) {
    if (set(key, value)) trace(TraceEvent{"defaults", {}}.with("key", key).with("value", static_cast<double>(value)));
}

void UserDefaults::setBool(const std::string& key, bool value) {
    if (set(key, value)) trace(TraceEvent{"defaults", {}}.with("key", key).with("value", value));
}

bool UserDefaults::has(const std::string& key) const {
    loadIfNeeded();
    return m_values.count(key) != 0;
}

bool UserDefaults::flush() {
    loadIfNeeded();
    std::string text;
    for (const auto& [key, value] : m_values) {
        text += key;
        if (const bool* b = std::get_if<bool>(&value)) {
            text += *b ? "\tbool\ttrue\n" : "\tbool\tfalse\n";
        } else {
            text += "\tfloat\t";
            text += floatText(std::get<float>(value));
            text += '\n';
        }
    }
    const std::string path = filePath();
    if (!writeFileAtomically(path, text)) {
        log("%s could not be written", path.c_str());
        return false;
    }
    return true;
}

void UserDefaults::reload() {
    m_loaded = false;
    loadIfNeeded();
}

}  // namespace engine
