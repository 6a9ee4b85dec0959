// Calls from the Java side into the game, on the engine's main thread. The Android natives of
// AndroidJNI (entry/android) and the desktop runner's "java ..." commands call exactly these.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quimbletoft::callbacks {

// The Java side moved its banner: squeeze the game view with the value of the previous call
// (ScaleMyView_Global), then keep the number read from `text` plus 1 in ScalePixels for the
// next one and log "%d View Scale". A text that is not a number changes nothing.
void ScaleMyView(const std::string& text);
// A video advertisement became available: message box "AdColony ad Available", user default
// "isAdColonyAdAvailable" := true, flushed.
void isAdColonyAdAvailable();
// The video advertisement was watched: message box "AdColony Video Compelte", user default
// "isAdColonyAdAvailable" := false, flushed.
void AdColonyVideoShown();
// The share sheet closed: logs "Sharing Done".
void saveShareCallback();

}  // namespace quimbletoft::callbacks

namespace quimbletoft {

// Reads the integer at the start of `text` the way atoi does (leading white space, then an
// optional sign, then decimal digits up to the first other character), but checked: a value
// beyond the int range is clamped to INT_MIN or INT_MAX. Returns nothing when no digit
// follows the white space and sign, i.e. when the text is not a number.
std::optional<int> readViewScaleNumber(std::string_view text);

// Applies the vertical squeeze for the current ScalePixels to the running scene: anchors it
// on the edge away from the banner, eases it to the new y scale in 0.5 s and stores that scale
// in "Scale_Ratio" for every later scene. A y scale outside [kMinViewScale, kMaxViewScale]
// (zero, negative, a one-pixel strip or a screen-filling blow-up) is refused with one log
// line: the view and "Scale_Ratio" keep their values.
void ScaleMyView_Global();
// The range of y scales a banner can sensibly ask for.
constexpr float kMinViewScale = 0.5f;
constexpr float kMaxViewScale = 1.5f;

}  // namespace quimbletoft
