#include "engine/user_defaults.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/files.h"
#include "engine/float_text.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

namespace {

std::string filePath() { return writablePath() + UserDefaults::kFileName; }

bool validKey(const std::string& key) { return key.find_first_of("\t\n") == std::string::npos; }

// Parses one "key<TAB>type<TAB>value" line; false, with the reason, when it is not one.
bool parseLine(std::string_view line, std::string& key, UserDefaults::Value& value, const char*& why) {
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) {
        why = "not key, type and value";
        return false;
    }
    const std::string_view type = line.substr(tab1 + 1, tab2 - tab1 - 1);
    const std::string_view text = line.substr(tab2 + 1);
    if (text.find('\t') != std::string_view::npos) {
        why = "more than three fields";
        return false;
    }
    if (type == "bool") {
        if (text != "true" && text != "false") {
            why = "not a bool value";
            return false;
        }
        value = text == "true";
    } else if (type == "float") {
        float f = 0.0f;
        if (!parseFloatText(text, f)) {
            why = "not a float value";
            return false;
        }
        value = f;
    } else {
        why = "an unknown type";
        return false;
    }
    key.assign(line.substr(0, tab1));
    return true;
}

// A line of the file as a log line can show it: short, with control bytes made visible.
std::string shown(std::string_view line) {
    constexpr size_t kShown = 60;
    std::string out;
    for (size_t i = 0; i < line.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (line.size() > kShown) out += "...";
    return out;
}

// Keeps a damaged settings file beside the new one as "<file>.bad" (one copy, the latest).
// A regular file is copied, so the old file stays in place until the new one replaces it
// whole; anything else (a folder, a FIFO, a link to a device, a file too big to read) is
// moved aside, so that the settings can be written again.
void keepDamagedCopy(const std::string& path) {
    const std::string bad = path + ".bad";
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;  // nothing there any more
    std::string bytes;
    bool kept = false;
    if (S_ISREG(st.st_mode) && readRegularFile(path, bytes, UserDefaults::kMaxFileBytes)) {
        kept = writeFileAtomically(bad, bytes);
    } else {
        kept = ::rename(path.c_str(), bad.c_str()) == 0;
    }
    if (kept) {
        log("%s was damaged; it is kept as %s.bad", UserDefaults::kFileName, UserDefaults::kFileName);
    } else {
        log("%s was damaged and cannot be kept as %s.bad: %s", UserDefaults::kFileName, UserDefaults::kFileName,
            std::strerror(errno));
    }
}

// True when the settings file is a file that someone made read-only: no write permission for
// anyone in its mode (root ignores the mode when writing, so the mode itself is asked), or none
// for this user. The folder may still be writable; the file is kept as it is all the same.
bool readOnlyFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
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
    m_damaged = false;
    const std::string path = filePath();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {  // nothing stored yet
        log("%s not found; starting with empty user defaults", kFileName);
        return;
    }
    std::string data;
    std::string why;
    if (!readRegularFile(path, data, kMaxFileBytes, &why)) {
        log("%s cannot be read (%s); starting with empty user defaults", kFileName, why.c_str());
        m_damaged = true;
        return;
    }
    // Every line that parses is kept; each bad one is skipped with a line in the log (the
    // first few of them, then how many more there were).
    constexpr int kBadLinesLogged = 10;
    int badLines = 0;
    size_t start = 0;
    int lineNumber = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        const bool complete = end != std::string::npos;
        if (!complete) end = data.size();
        std::string_view line(data.data() + start, end - start);
        ++lineNumber;
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // written on another system
        if (line.empty() && complete) continue;
        std::string key;
        Value value = false;
        const char* reason = "truncated (no line break at its end)";
        if (complete && parseLine(line, key, value, reason)) {
            m_values[std::move(key)] = value;
            continue;
        }
        if (++badLines <= kBadLinesLogged)
            log("%s line %d skipped, %s: \"%s\"", kFileName, lineNumber, reason, shown(line).c_str());
    }
    if (badLines > kBadLinesLogged) log("%s: %d more bad lines skipped", kFileName, badLines - kBadLinesLogged);
    m_damaged = badLines > 0;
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
    if (readOnlyFile(path)) {
        // A parent made it read-only to keep a setting: the file stays, the values live on in
        // memory for this session, and the log says so once while it stays that way.
        const std::string failure = "read-only";
        if (failure != m_writeFailure)
            log("%s is read-only, so it is kept as it is; settings changed now last until the game closes", kFileName);
        m_writeFailure = failure;
        return false;
    }
    if (m_damaged) {
        keepDamagedCopy(path);
        m_damaged = false;
    }
    if (!writeFileAtomically(path, text)) {
        // Said once while it keeps failing the same way: a read-only folder does not fill
        // the log with one line per flush.
        const std::string failure = std::strerror(errno);
        if (failure != m_writeFailure) log("%s could not be written: %s", path.c_str(), failure.c_str());
        m_writeFailure = failure;
        return false;
    }
    m_writeFailure.clear();
    return true;
}

void UserDefaults::reload() {
    m_loaded = false;
    m_writeFailure.clear();
    loadIfNeeded();
}

}  // namespace engine
