// The page around the game: what the web host asks of the browser. Every call is made from
// the game's own frame, never from a browser event: the page queues touches and keys and the
// frame takes them, so the game is never entered while it waits for a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/types.h"

namespace web {

// The page address's query value of `name` ("" when absent).
std::string queryValue(const std::string& name);

// Sizes the canvas's drawing buffer to the window (in device pixels) and returns it; with
// `fixed` set, keeps the buffer at that size, shown letterboxed by the page's own style.
engine::Size fitCanvas(const engine::Size* fixed);

// One input of the player, in canvas pixels (origin top left, y down).
struct Input {
    enum class Kind { Down, Move, Up, Cancel, Back };
    Kind kind = Kind::Down;
    int finger = 0;  // 0 for the mouse, 1 and up for fingers
    float x = 0.0f;
    float y = 0.0f;
};
// Starts listening for pointers (mouse, pen, touch), Escape and the browser's back button.
void listenForInput();
// The inputs that came since the last call, oldest first.
std::vector<Input> takeInput();

// Writes one line to the browser's console.
void consoleLine(std::string_view line);
// Tells the page that the game's first picture is on the canvas: its loading bar goes.
void firstPictureShown();

// The folder kept in IndexedDB between visits, mounted at `folder` and filled with what the
// last visit kept (waits for it). False when the browser keeps nothing (private windows).
bool mountKeptFolder(const std::string& folder);
// Writes what changed in the kept folder to IndexedDB, in the background; a failure is
// logged on the console and the files stay as they are in memory.
void keepFolder();

// Offers the file's bytes to the player as a download (or to the Web Share API's share sheet
// where the browser can share files), under `fileName`.
void offerDownload(const std::string& fileName, const std::string& bytes, const std::string& mimeType);

// The asset files: fetched from the site's assets/ folder into `folder` of the memory file
// system as the game asks for them (waiting) or ahead of time (not waiting).
void serveAssetsFrom(const std::string& folder);

// Fetches a script from the page's own origin (waits). False, with the reason, for another
// origin or a failed fetch.
bool fetchSameOrigin(const std::string& url, std::string& text, std::string& why);

// How many asset files have arrived (or were found missing) so far.
int assetsArrived();

// Base64 of the bytes, for pictures written to the console.
std::string base64(std::string_view bytes);

// Seconds since the page started, from the browser's monotonic clock.
double now();

}  // namespace web
