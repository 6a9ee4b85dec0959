// The analytics tracking identifier, a build setting (CMake cache variable QT_TRACKING_ID,
// empty by default). It goes to the Java side only; nothing logs it.
#pragma once

namespace quimbletoft {

// The identifier this build was configured with ("" when none was set).
const char* trackingId();

}  // namespace quimbletoft
