/*
 * Chooses the window's rectangle and keeps it between runs as one line of text. placeWindow is
 * plain arithmetic on its arguments, while readWindowPlace and writeWindowPlace do the file work.
 * Rectangles passed in and out are the window's inside; the frame is added only to test whether it
 * fits.
 */
#include "window_place.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "engine/files.h"
#include "user_dirs.h"

namespace player {

namespace {

// Far above any screen; a bigger remembered size is damage, not a window.
constexpr int kLargestWindow = 16384;
constexpr size_t kMaxFileBytes = 256;

}  // namespace

std::ostream& operator<<(std::ostream& out, const ScreenRect& r) {
    return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

ScreenRect placeWindow(const ScreenRect& usable, const FrameExtents& frame, engine::Size design,
                       const std::optional<ScreenRect>& remembered) {
    auto withFrame = [&frame](const ScreenRect& inside) {
        return ScreenRect{inside.x - frame.left, inside.y - frame.top, inside.width + frame.left + frame.right,
                          inside.height + frame.top + frame.bottom};
    };
    if (remembered && remembered->width > 0 && remembered->height > 0 && usable.contains(withFrame(*remembered))) {
        return *remembered;
    }
    // At least 1, so that the clamps below never get an upper bound under their lower one.
    const int roomWidth = std::max(1, usable.width - frame.left - frame.right);
    const int roomHeight = std::max(1, usable.height - frame.top - frame.bottom);
    const double designWidth = std::max(1.0f, design.width);
    const double designHeight = std::max(1.0f, design.height);
    // A 400x300 design in a room of 1000x700 gives min(2.5, 2.33), so the scale is 2 and the
    // window 800x600, set in by 100 and 50 to centre it.
    const double fits = std::min(roomWidth / designWidth, roomHeight / designHeight);
    // Whole multiples keep the picture as crisp as it is drawn; below the design size any
    // scale that fits will do.
    const double scale = fits >= 1.0 ? static_cast<int>(fits) : fits;
    ScreenRect place;
    place.width = std::clamp(static_cast<int>(std::lround(designWidth * scale)), 1, roomWidth);
    place.height = std::clamp(static_cast<int>(std::lround(designHeight * scale)), 1, roomHeight);
    place.x = usable.x + frame.left + (roomWidth - place.width) / 2;
    place.y = usable.y + frame.top + (roomHeight - place.height) / 2;
    return place;
}

std::optional<ScreenRect> readWindowPlace(const std::string& path) {
    std::string text;
    if (!engine::readRegularFile(path, text, kMaxFileBytes)) return std::nullopt;
    std::istringstream in(text);
    ScreenRect r;
    std::string rest;
    // Four numbers and nothing more: a fifth word makes the last read succeed, and the file is
    // refused.
    if (!(in >> r.x >> r.y >> r.width >> r.height) || (in >> rest)) return std::nullopt;
    if (r.width <= 0 || r.height <= 0 || r.width > kLargestWindow || r.height > kLargestWindow) return std::nullopt;
    // Negative positions are accepted, because a display can lie left of or above the main one.
    if (r.x < -kLargestWindow || r.x > kLargestWindow || r.y < -kLargestWindow || r.y > kLargestWindow)
        return std::nullopt;
    return r;
}

bool writeWindowPlace(const std::string& path, const ScreenRect& place) {
    // The folder error is not reported by itself; the result is that of the write.
    std::error_code ec;
    if (const std::filesystem::path parent = std::filesystem::path(path).parent_path(); !parent.empty()) {
        std::filesystem::create_directories(parent, ec);
    }
    std::ostringstream out;
    out << place.x << ' ' << place.y << ' ' << place.width << ' ' << place.height << '\n';
    return engine::writeFileAtomically(path, out.str());
}

std::string defaultWindowPlaceFile() { return xdgBaseFolder("XDG_STATE_HOME", ".local/state") + "/quimbletoft/window"; }

}  // namespace player
