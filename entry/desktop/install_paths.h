// Where the player finds its own files: installed under PREFIX/share next to PREFIX/bin (by
// `cmake --install`), or, for a player run from the build tree, where the build put them.
#pragma once

#include <string>

namespace player {

// The application id: the name of the desktop entry, the icon and the AppStream metainfo.
inline constexpr const char* kAppId = "com.zerandim.Quimbletoft";
// Who the app is, for the engine: its per-user folder is "zerandim/Quimbletoft" under the
// data folder, and "Quimbletoft" is the window's title.
inline constexpr const char* kOrganisation = "zerandim";
inline constexpr const char* kAppName = "Quimbletoft";

// PREFIX/share when this player is installed (PREFIX/share/quimbletoft is a folder where
// the install puts it, seen from the program's PREFIX/bin), else "".
std::string installedShareFolder();
// The asset folder: PREFIX/share/quimbletoft when installed, else the built assets.
std::string defaultAssetDir();
// The picture the window shows as its icon, or "" when there is none.
std::string windowIconFile();

}  // namespace player
