// User defaults: small persistent settings by key. Stored in the writable folder as a small
// text file ("key<TAB>type<TAB>value" per line, type "bool" or "float"), read on first use and
// written atomically at flush(), so a crash never leaves it half written.
// Reading never hangs and never takes much memory: only a regular file up to kMaxFileBytes is
// read. Every line that parses is kept (a CRLF line end too); each bad line is skipped with a
// log line naming it. A file that cannot be read gives empty defaults with one log line.
// A file that had bad lines, or could not be read, is kept once as "UserDefault.txt.bad" by
// the flush that replaces it, so nothing of it is lost. A file made read-only (no write
// permission in its mode, or none for this user) is never replaced, even in a writable
// folder: flush() then fails with one log line while it stays so, and the values set meanwhile
// hold in memory for the session.
// Floats read back bit for bit. Every set is reported to the trace as a "defaults" event.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <variant>

namespace engine {

class UserDefaults {
public:
    static UserDefaults& instance();

    // The stored value, or `fallback` when the key is missing or holds the other type.
    float getFloat(const std::string& key, float fallback = 0.0f);
    bool getBool(const std::string& key, bool fallback = false);
    // Stores a value (kept in memory until flush()). A key holding a tab or a line break is
    // refused with one log line, so it can never break the file.
    void setFloat(const std::string& key, float value);
    void setBool(const std::string& key, bool value);
    bool has(const std::string& key) const;
    // Writes the settings to their file. Returns whether the write succeeded; a failure is
    // logged once while it repeats the same way.
    bool flush();

    using Value = std::variant<bool, float>;
    const std::map<std::string, Value>& values() const;
    // Forgets what was loaded and reads the file in the current writable folder again.
    void reload();
    // File name inside the writable folder.
    static constexpr const char* kFileName = "UserDefault.txt";
    // A bigger file is not read: far above any real settings file, far below what would hurt.
    static constexpr size_t kMaxFileBytes = 16u << 20;

private:
    UserDefaults();
    void loadIfNeeded() const;
    bool set(const std::string& key, Value value);
    mutable std::map<std::string, Value> m_values;
    mutable bool m_loaded = false;
    mutable bool m_damaged = false;  // the file had bad lines or could not be read
    std::string m_writeFailure;      // why the last flush failed; empty after a success
};

}  // namespace engine
