/*
 * Turns requests from the screens into static Java calls through engine::callStatic: the promotion
 * and back-key methods go to the activity through callActivity, the two picture methods go to the
 * bridge class with one string.
 */
#include "bridge/demoClass.h"

#include <engine/java.h>
#include <engine/log.h>

#include "bridge/JavaClasses.h"

namespace {

constexpr const char* kTakesString = "(Ljava/lang/String;)V";

// The signature is fixed here, so `method` has to name one that takes no arguments and returns the
// activity.
void callActivity(const char* method) {
    // Every activity method returns the activity object, which is dropped.
    engine::callStatic(quimbletoft::java::kActivityClass, method, quimbletoft::java::kReturnsActivity);
}

}  // namespace

void demoClass::Promotion_ShowMoreButton() { callActivity("showMore"); }

void demoClass::Promotion_HideMoreButton() { callActivity("hideMore"); }

void demoClass::Promotion_ShowHomeScreenPopup(bool shown) {
    callActivity(shown ? "mainScreenTrue" : "mainScreenFalse");
}

void demoClass::getInstance() {
    engine::log("Open Web View......");
    callActivity("getInstance");
    engine::log("Back Key Click");
}

void demoClass::Open_Share_Sheet() {
    engine::callStatic(quimbletoft::java::kBridgeClass, "SaveImageAndroidJNI", kTakesString, {"Image_Save.png"});
}

void demoClass::saveToGallry(const std::string& path) {
    engine::callStatic(quimbletoft::java::kBridgeClass, "SaveImageToGallery", kTakesString, {path});
}
