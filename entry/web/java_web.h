// The web page's stand-in for the Java side: the same handlers as the desktop player's, and
// nothing is sent anywhere. A picture the game saves for the gallery becomes a download of
// the PNG (or the share sheet, where the browser shares files), named as the desktop names
// gallery copies, never over an earlier one.
#pragma once

#include "gallery.h"

namespace web {

// Registers the handlers; pictures are first copied into `gallery` (a folder in memory) under
// their new name, and offered from there.
void registerJavaHost(player::Gallery& gallery);

}  // namespace web
