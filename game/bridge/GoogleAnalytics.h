// Screen reports to the analytics service, through static methods of the host's analytics
// class. A missing class or method writes one debug line to the Android log
// (tag "GoogleAnalyticsJni") and the game goes on.
#pragma once

#include <string>

class GoogleAnalytics {
public:
    // "setTrackerWithTrackingId" with the property's identifier; called once at start-up.
    static void setTrackerWithTrackingId(const std::string& trackingId);
    // "sendScreen" with the screen name; writes "called" to the Android log first, every time.
    static void sendScreen(const std::string& screenName);
};
