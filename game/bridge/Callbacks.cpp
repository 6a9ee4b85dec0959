#include "bridge/Callbacks.h"

#include <climits>
#include <cstdint>

#include <engine/actions.h>
#include <engine/director.h>
#include <engine/log.h>
#include <engine/platform.h>
#include <engine/user_defaults.h>

#include "shell/GameState.h"

namespace quimbletoft {

std::optional<int> readViewScaleNumber(std::string_view text) {
    size_t i = 0;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    // Accumulate the magnitude, stopping to grow once it is past what an int can hold.
    constexpr int64_t kLimit = static_cast<int64_t>(INT_MAX) + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - '0');
    }
    if (negative) return magnitude >= kLimit ? INT_MIN : static_cast<int>(-magnitude);
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

void ScaleMyView_Global() {
    auto& defaults = engine::UserDefaults::instance();
    engine::Scene* scene = engine::Director::instance().runningScene();
    const bool bottom = defaults.getBool("Ad_Gravity_Bottom", false);

    double s = 0.0;
    if (bottom) {
        // Banner at the bottom: keep the top edge in place.
        if (scene != nullptr) scene->setAnchorPoint({0.5f, 1.0f});
        s = static_cast<double>(ScalePixels) / 100.0 + 0.01;
    } else {
        engine::log("Scale :e %f", static_cast<double>(ScalePixels));
        if (scene != nullptr) scene->setAnchorPoint({0.5f, 0.0f});
        s = -(static_cast<double>(ScalePixels) / 100.0) - 0.01;
        if (s < 0.0) s = -s;
    }
    const float scaleY = static_cast<float>(s);
    engine::log("Scale : %f", static_cast<double>(scaleY));

    // A y scale of zero collapses the whole game to a line and a negative one turns it upside
    // down; a tiny one leaves a strip of a few pixels and a huge one a single colour. None
    // leaves anything a child could play with, and no banner asks for them: such a value
    // (from a count that is negative, small or huge) is refused. The view keeps its current
    // scale and "Scale_Ratio" keeps its value, so later screens are not affected either.
    if (!(scaleY >= kMinViewScale && scaleY <= kMaxViewScale)) {
        engine::log("Scale : %f refused, the view keeps its scale", static_cast<double>(scaleY));
        return;
    }
    // Without a running scene (the first frame has not run yet) the scale is only stored, and
    // the first scene takes it when it starts.
    if (scene == nullptr || scaleY != scene->scaleY()) {
        if (scene != nullptr) scene->runAction(engine::scaleTo(0.5, 1.0f, scaleY));
        defaults.setFloat("Scale_Ratio", scaleY);
        defaults.flush();
        engine::log("Scale : %f", static_cast<double>(defaults.getFloat("Scale_Ratio")));
    }
}

}  // namespace quimbletoft

namespace quimbletoft::callbacks {

void ScaleMyView(const std::string& text) {
    const std::optional<int> n = readViewScaleNumber(text);
    if (!n) {
        // atoi would read 0 here and squeeze the next screen to 0.02 of its height. A text
        // that is not a number is a fault on the Java side, so it changes nothing at all.
        engine::log("ScaleMyView: \"%s\" is not a number, the view scale is unchanged", text.c_str());
        return;
    }
    ScaleMyView_Global();
    // Widened before adding 1, so INT_MAX does not overflow.
    ScalePixels = static_cast<float>(static_cast<int64_t>(*n) + 1);
    engine::log("%d View Scale", *n);
}

void isAdColonyAdAvailable() {
    engine::messageBox("AdColony ad Available", "AdColony ad Available");
    auto& defaults = engine::UserDefaults::instance();
    defaults.setBool("isAdColonyAdAvailable", true);
    defaults.flush();
}

void AdColonyVideoShown() {
    engine::messageBox("AdColony Video Compelte", "AdColony Video Compelte");
    auto& defaults = engine::UserDefaults::instance();
    defaults.setBool("isAdColonyAdAvailable", false);
    defaults.flush();
}

void saveShareCallback() { engine::log("Sharing Done"); }

}  // namespace quimbletoft::callbacks
