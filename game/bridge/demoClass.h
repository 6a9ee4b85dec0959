// Calls from the screens to static Java methods of the host. Each looks its method up first;
// a method that cannot be found makes the call a no-op and the game goes on. Results are
// never used.
#pragma once

#include <string>

class demoClass {
public:
    // Activity "showMore": shows the promotion button.
    static void Promotion_ShowMoreButton();
    // Activity "hideMore": hides the promotion button.
    static void Promotion_HideMoreButton();
    // Activity "mainScreenTrue" when shown, "mainScreenFalse" otherwise: the home-screen pop-up.
    static void Promotion_ShowHomeScreenPopup(bool shown);
    // Activity "getInstance" on the back key; logs "Open Web View......" before the lookup and
    // "Back Key Click" after it, also when the method is missing.
    static void getInstance();
    // AndroidJNI "SaveImageAndroidJNI" with the bare file name "Image_Save.png": share it.
    static void Open_Share_Sheet();
    // AndroidJNI "SaveImageToGallery" with the given path: store the picture in the gallery.
    static void saveToGallry(const std::string& path);
};
