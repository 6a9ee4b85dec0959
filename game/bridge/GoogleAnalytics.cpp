/*
 * Passes a string to a static method of the Java analytics class through engine::callStatic, and
 * turns a false result into one debug line in the Android log instead of an error for the caller.
 */
#include "bridge/GoogleAnalytics.h"

#include <engine/java.h>
#include <engine/log.h>

#include "bridge/JavaClasses.h"

namespace {
constexpr const char* kTag = "GoogleAnalyticsJni";
constexpr int kDebug = 3;
// JNI signature: one String argument, no result.
constexpr const char* kTakesString = "(Ljava/lang/String;)V";
}  // namespace

void GoogleAnalytics::setTrackerWithTrackingId(const std::string& trackingId) {
    // The tracking id is handed over, never written to a log or a trace.
    if (!engine::callStatic(quimbletoft::java::kAnalyticsClass, "setTrackerWithTrackingId", kTakesString, {trackingId},
                            /*secretArgs=*/true)) {
        // The false result ends here; the call is not tried again.
        engine::androidLog(kDebug, kTag, "Failed to find static method of setTrackerWithTrackingId");
    }
}

void GoogleAnalytics::sendScreen(const std::string& screenName) {
    engine::androidLog(kDebug, kTag, "called");
    if (!engine::callStatic(quimbletoft::java::kAnalyticsClass, "sendScreen", kTakesString, {screenName})) {
        engine::androidLog(kDebug, kTag, "Failed to find static method of sendScreen");
    }
}
