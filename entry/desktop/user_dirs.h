// Where a desktop user's files go, by the XDG base-directory and user-directory rules.
// Relative paths in the variables are ignored, as those rules say.
#pragma once

#include <string>

namespace player {

// $HOME, else the password database's home folder, else "." (never empty, no trailing slash).
std::string homeFolder();
// $<variable> when it is an absolute path, else home + "/" + fallback (".config", ...).
std::string xdgBaseFolder(const char* variable, const char* fallbackInHome);
// The user's pictures folder: $XDG_PICTURES_DIR, else what xdg-user-dir says; and
// ~/Pictures when neither names a folder other than the home folder itself (xdg-user-dir
// answers with the home folder when no pictures folder is set).
std::string picturesFolder();

// The default gallery folder: "Quimbletoft/" in the user's pictures folder, which is
// ~/Pictures when no pictures folder is set.
std::string defaultGalleryFolder();
// Where F12 screenshots go when no --out is given: "Screenshots/" in the gallery folder.
std::string defaultScreenshotFolder();

}  // namespace player
