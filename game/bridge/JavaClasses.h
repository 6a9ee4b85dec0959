// The Java classes the game talks to, named once. The bridge class AndroidJNI lives in the
// package com.zerandim.Quimbletoft.bridge; the analytics class in the engine's Java package
// com.zerandim.engine. Native method names follow from these by the JNI naming rule.
#pragma once

namespace quimbletoft::java {

inline constexpr const char* kActivityClass = "com/zerandim/Quimbletoft/Quimbletoft";
inline constexpr const char* kBridgeClass = "com/zerandim/Quimbletoft/bridge/AndroidJNI";
inline constexpr const char* kAnalyticsClass = "com/zerandim/engine/GoogleAnalytics";
// The engine's Java renderer, which calls the native initialisation with the surface size.
inline constexpr const char* kRendererClass = "com/zerandim/engine/EngineRenderer";

}  // namespace quimbletoft::java
