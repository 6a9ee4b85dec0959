/*
 * Wraps the build's identifier macro in a function, with an empty fallback.
 */
#include "shell/TrackingId.h"

#ifndef QT_TRACKING_ID
#define QT_TRACKING_ID ""
#endif

namespace quimbletoft {

const char* trackingId() { return QT_TRACKING_ID; }

}  // namespace quimbletoft
