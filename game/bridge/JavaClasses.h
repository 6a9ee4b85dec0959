// The Java classes the library talks to, named here and nowhere else: as the JNI class paths
// that method lookups take, and, for the classes whose native methods the library exports, as
// the macro that spells an export's name by the JNI naming rule (Java_<path with '_'>_<method>).
// A check below ties each macro to its path, so the two spellings cannot drift apart.
#pragma once

#include <cstddef>
#include <string_view>

// The game's own activity; every static method the game calls on it returns the activity.
#define QT_JAVA_ACTIVITY_CLASS "com/zerandim/Quimbletoft/Quimbletoft"

// Names of the native methods the library exports, for `method` of each class.
#define QT_JAVA_RENDERER_NATIVE(method) Java_com_zerandim_engine_EngineRenderer_##method
#define QT_JAVA_BRIDGE_NATIVE(method) Java_com_zerandim_Quimbletoft_bridge_AndroidJNI_##method

namespace quimbletoft::java {

inline constexpr const char* kActivityClass = QT_JAVA_ACTIVITY_CLASS;
// The signature of the activity's methods: no arguments, the activity back.
inline constexpr const char* kReturnsActivity = "()L" QT_JAVA_ACTIVITY_CLASS ";";
// The bridge class AndroidJNI: the view-scale and advertising callbacks, the share and the
// gallery. Its package is the host's.
inline constexpr const char* kBridgeClass = "com/zerandim/Quimbletoft/bridge/AndroidJNI";
// The analytics class, in the engine's Java package.
inline constexpr const char* kAnalyticsClass = "com/zerandim/engine/GoogleAnalytics";
// The engine's Java renderer: surface, frames, input and lifecycle.
inline constexpr const char* kRendererClass = "com/zerandim/engine/EngineRenderer";
// The engine's Java helper, which shows native message boxes as Android dialogs.
inline constexpr const char* kHelperClass = "com/zerandim/engine/EngineHelper";

// Whether `symbol` is the JNI name of `method` of the class at `path`. The names here hold
// only letters, digits and '/', so no character needs the rule's escapes.
constexpr bool isJniName(std::string_view symbol, std::string_view path, std::string_view method) {
    constexpr std::string_view prefix = "Java_";
    if (symbol.size() != prefix.size() + path.size() + 1 + method.size()) return false;
    if (symbol.substr(0, prefix.size()) != prefix) return false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '_' || symbol[prefix.size() + i] != (c == '/' ? '_' : c)) return false;
    }
    return symbol[prefix.size() + path.size()] == '_' && symbol.substr(prefix.size() + path.size() + 1) == method;
}

#define QT_JAVA_SPELL(x) QT_JAVA_SPELL_(x)
#define QT_JAVA_SPELL_(x) #x
static_assert(isJniName(QT_JAVA_SPELL(QT_JAVA_RENDERER_NATIVE(probe)), kRendererClass, "probe"),
              "the renderer's export names follow its class path");
static_assert(isJniName(QT_JAVA_SPELL(QT_JAVA_BRIDGE_NATIVE(probe)), kBridgeClass, "probe"),
              "the bridge's export names follow its class path");
#undef QT_JAVA_SPELL
#undef QT_JAVA_SPELL_

}  // namespace quimbletoft::java
