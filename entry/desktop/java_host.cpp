#include "java_host.h"

#include "bridge/JavaClasses.h"
#include "engine/files.h"
#include "engine/java.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "player_log.h"

namespace player {

GalleryResult saveToGallery(Gallery& gallery, const std::string& name) {
    GalleryResult result = gallery.save(engine::writablePath(), name);
    if (result.ok()) {
        engine::log("[desktop] saved \"%s\" to the gallery: %s", name.c_str(), result.savedPath.c_str());
        engine::trace(engine::TraceEvent{"file", {}}.with("path", result.savedName).with("ok", true));
    } else if (result.status == GalleryResult::Status::Refused) {
        warn("refused to save \"%s\" to the gallery: %s", name.c_str(), result.reason.c_str());
    } else {
        warn("could not save \"%s\" to the gallery %s: %s", name.c_str(), gallery.folder().c_str(),
             result.reason.c_str());
        engine::trace(engine::TraceEvent{"file", {}}.with("path", name).with("ok", false));
    }
    return result;
}

void registerJavaHost(const JavaHostSettings& settings) {
    using Args = std::vector<std::string>;
    const std::string activity = quimbletoft::java::kActivityClass;
    const std::string bridge = quimbletoft::java::kBridgeClass;
    const std::string analytics = quimbletoft::java::kAnalyticsClass;

    engine::registerJavaHandler(activity, "showMore", [](const Args&) {
        engine::logLine("[desktop] showMore: no promotion button on the desktop");
    });
    engine::registerJavaHandler(activity, "hideMore", [](const Args&) {
        engine::logLine("[desktop] hideMore: no promotion button on the desktop");
    });
    engine::registerJavaHandler(activity, "mainScreenTrue", [](const Args&) {
        engine::logLine("[desktop] mainScreenTrue: no home-screen pop-up on the desktop");
    });
    engine::registerJavaHandler(activity, "mainScreenFalse", [](const Args&) {
        engine::logLine("[desktop] mainScreenFalse: no home-screen pop-up on the desktop");
    });
    std::function<void()> leave = settings.onLeaveApp;
    engine::registerJavaHandler(activity, "getInstance", [leave](const Args&) {
        if (leave) leave();
    });

    Gallery* gallery = settings.gallery;
    auto save = [gallery, onSaved = settings.onSaved](const Args& args) {
        if (!gallery) return;
        const GalleryResult result = saveToGallery(*gallery, args.empty() ? std::string() : args.front());
        if (result.ok() && onSaved) onSaved(result);
    };
    engine::registerJavaHandler(bridge, "SaveImageToGallery", save);
    engine::registerJavaHandler(bridge, "SaveImageAndroidJNI", save);

    engine::registerJavaHandler(analytics, "setTrackerWithTrackingId", [](const Args&) {
        engine::logLine("[desktop] analytics: tracker set (kept local, nothing is sent)");
    });
    engine::registerJavaHandler(analytics, "sendScreen", [](const Args& args) {
        engine::log("[desktop] analytics: screen \"%s\" (kept local, nothing is sent)",
                    args.empty() ? "" : args.front().c_str());
    });
}

}  // namespace player
