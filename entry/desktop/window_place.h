// Where the window opens: whole on the display it opens on, inside the part of it that panels
// and docks leave free, at the design's shape. A place remembered from the last run is taken
// again only when it still fits there (the display may have changed since).
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "engine/types.h"

namespace player {

// A rectangle in screen units (origin top left, y down).
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(const ScreenRect& other) const {
        return other.x >= x && other.y >= y && other.x + other.width <= x + width &&
               other.y + other.height <= y + height;
    }
    bool operator==(const ScreenRect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ScreenRect& r);

// What the window manager draws around the window (title bar, borders); 0 without one.
struct FrameExtents {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// The window's first place (its inside, without the frame) in a display's usable area: at
// the design size, or the largest whole multiple of it that fits with the frame (a big
// screen), or else the largest size of the design's shape that fits; centred, so that the
// frame is whole inside `usable`. `remembered` is taken as it is when it fits with its frame.
ScreenRect placeWindow(const ScreenRect& usable, const FrameExtents& frame, engine::Size design,
                       const std::optional<ScreenRect>& remembered = std::nullopt);

// The window's place kept between runs, in a small text file (x y width height). Reading
// gives nothing for a missing or damaged file, or a size no window has.
std::optional<ScreenRect> readWindowPlace(const std::string& path);
// Writes it whole or not at all; returns whether it was written.
bool writeWindowPlace(const std::string& path, const ScreenRect& place);
// $XDG_STATE_HOME/quimbletoft/window.
std::string defaultWindowPlaceFile();

}  // namespace player
