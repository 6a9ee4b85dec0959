/*
 * Answers the calls the game makes to its Java classes when it runs in a browser, through handlers
 * registered by class and method name. Two of the names lead to save(), which copies the picture
 * into the gallery, reads that copy back and hands its bytes to the page; the others only write a
 * line to the log. The handlers keep a reference to the gallery passed to registerJavaHost, so it
 * must live as long as they can be called.
 */
#include "java_web.h"

#include <string>
#include <vector>

#include "bridge/JavaClasses.h"
#include "engine/files.h"
#include "engine/java.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "page.h"

namespace web {

namespace {

// The picture is looked up in the writable folder, but the file offered is the gallery's copy, so
// the download carries the new name. Every failure is logged; only the status Failed is also
// traced, under the name the game gave. Success is traced under savedName.
void save(player::Gallery& gallery, const std::string& name) {
    const player::GalleryResult result = gallery.save(engine::writablePath(), name);
    if (!result.ok()) {
        engine::log("[web] could not save \"%s\": %s", name.c_str(), result.reason.c_str());
        if (result.status == player::GalleryResult::Status::Failed) {
            engine::trace(engine::TraceEvent{"file", {}}.with("path", name).with("ok", false));
        }
        return;
    }
    std::string bytes;
    if (!engine::readFile(result.savedPath, bytes)) {
        engine::log("[web] could not read the copy of \"%s\"", name.c_str());
        return;
    }
    offerDownload(result.savedName, bytes, "image/png");
    engine::log("[web] offered \"%s\" as the download %s", name.c_str(), result.savedName.c_str());
    engine::trace(engine::TraceEvent{"file", {}}.with("path", result.savedName).with("ok", true));
}

}  // namespace

void registerJavaHost(player::Gallery& gallery) {
    using Args = std::vector<std::string>;
    const std::string activity = quimbletoft::java::kActivityClass;
    const std::string bridge = quimbletoft::java::kBridgeClass;
    const std::string analytics = quimbletoft::java::kAnalyticsClass;

    engine::registerJavaHandler(activity, "showMore", [](const Args&) {
        engine::logLine("[web] showMore: no promotion button in the browser");
    });
    engine::registerJavaHandler(activity, "hideMore", [](const Args&) {
        engine::logLine("[web] hideMore: no promotion button in the browser");
    });
    engine::registerJavaHandler(activity, "mainScreenTrue", [](const Args&) {
        engine::logLine("[web] mainScreenTrue: no home-screen pop-up in the browser");
    });
    engine::registerJavaHandler(activity, "mainScreenFalse", [](const Args&) {
        engine::logLine("[web] mainScreenFalse: no home-screen pop-up in the browser");
    });
    // The back key on the first screens leaves the app on a device; a page has nowhere to go.
    engine::registerJavaHandler(activity, "getInstance", [](const Args&) {
        engine::logLine("[web] getInstance: the page stays (there is nothing to leave to)");
    });

    // Both method names share this handler. A call without arguments becomes an empty name, and
    // arguments after the first are ignored.
    auto saveHandler = [&gallery](const Args& args) { save(gallery, args.empty() ? std::string() : args.front()); };
    engine::registerJavaHandler(bridge, "SaveImageToGallery", saveHandler);
    engine::registerJavaHandler(bridge, "SaveImageAndroidJNI", saveHandler);

    engine::registerJavaHandler(analytics, "setTrackerWithTrackingId", [](const Args&) {
        engine::logLine("[web] analytics: tracker set (kept local, nothing is sent)");
    });
    engine::registerJavaHandler(analytics, "sendScreen", [](const Args& args) {
        engine::log("[web] analytics: screen \"%s\" (kept local, nothing is sent)",
                    args.empty() ? "" : args.front().c_str());
    });
}

}  // namespace web
