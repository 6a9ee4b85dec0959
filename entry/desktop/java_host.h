// The desktop stand-in for the Java side: host handlers for every static Java method the
// game calls. The engine's Java layer traces each call; these handlers only do the desktop's
// part of it.
#pragma once

#include <functional>
#include <string>

#include "gallery.h"

namespace player {

struct JavaHostSettings {
    // The gallery that shared and saved photos are copied into.
    Gallery* gallery = nullptr;
    // What "getInstance" (the back key on the splash and the main menu) does; empty = nothing.
    std::function<void()> onLeaveApp;
    // Called after a picture was copied into the gallery (the desktop notification).
    std::function<void(const GalleryResult& saved)> onSaved;
};

// Registers the handlers of the activity ("showMore", "hideMore", "mainScreenTrue",
// "mainScreenFalse", "getInstance"), the bridge ("SaveImageToGallery", "SaveImageAndroidJNI")
// and the analytics class ("setTrackerWithTrackingId", "sendScreen"). Nothing goes over any
// network; the tracking id is never written anywhere.
void registerJavaHost(const JavaHostSettings& settings);

// The gallery part of "SaveImageToGallery" and "SaveImageAndroidJNI": copies the named file
// from the writable folder into the gallery, with one log line that gives the copy's full
// path or says why there is none (a warning), and a "file" trace event (path relative to the
// gallery folder) when a copy was attempted.
GalleryResult saveToGallery(Gallery& gallery, const std::string& name);

}  // namespace player
