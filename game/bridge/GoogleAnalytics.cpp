#include "bridge/GoogleAnalytics.h"

#include <engine/java.h>
#include <engine/log.h>

#include "bridge/JavaClasses.h"

namespace {
constexpr const char* kTag = "GoogleAnalyticsJni";
constexpr int kDebug = 3;
constexpr const char* kTakesString = "(Ljava/lang/String;)V";
}  // namespace

void GoogleAnalytics::setTrackerWithTrackingId(const std::string& trackingId) {
    auto method = engine::findStaticMethod(quimbletoft::java::kAnalyticsClass, "setTrackerWithTrackingId",
                                           kTakesString);
    if (!method.found) {
        engine::androidLog(kDebug, kTag, "Failed to find static method of setTrackerWithTrackingId");
        return;
    }
    method.secretArgs = true;  // the tracking id is handed over, never written to a log or trace
    engine::callStaticMethod(method, {trackingId});
}

void GoogleAnalytics::sendScreen(const std::string& screenName) {
    engine::androidLog(kDebug, kTag, "called");
    const auto method = engine::findStaticMethod(quimbletoft::java::kAnalyticsClass, "sendScreen", kTakesString);
    if (!method.found) {
        engine::androidLog(kDebug, kTag, "Failed to find static method of sendScreen");
        return;
    }
    engine::callStaticMethod(method, {screenName});
}
