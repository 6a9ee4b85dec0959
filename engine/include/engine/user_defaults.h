// User defaults: small persistent settings by key. Stored in the writable folder as a small
// text file, written atomically at flush(), so a crash never leaves it half written. A missing,
// corrupt or unreadable file gives empty defaults with one log line. Every write is reported
// to the trace as a "defaults" event.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

class UserDefaults {
public:
    static UserDefaults& instance();

    float getFloat(const std::string& key, float fallback = 0.0f);
    bool getBool(const std::string& key, bool fallback = false);
    void setFloat(const std::string& key, float value);
    void setBool(const std::string& key, bool value);
    bool has(const std::string& key) const;
    // Writes the settings to their file. Returns whether the write succeeded.
    bool flush();

    using Value = std::variant<bool, float>;
    const std::map<std::string, Value>& values() const { return m_values; }
    // Forgets what was loaded and reads the file in the current writable folder again.
    void reload();
    // File name inside the writable folder.
    static constexpr const char* kFileName = "UserDefault.txt";

private:
    UserDefaults();
    void loadIfNeeded();
    std::map<std::string, Value> m_values;
    bool m_loaded = false;
};

}  // namespace engine
