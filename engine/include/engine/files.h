// Where the game reads its assets and writes its files.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The folder that pictures and sounds are read from (with a trailing slash). Setting one
// that is not a folder is allowed (the game runs without its assets) and logged once.
const std::string& assetRoot();
void setAssetRoot(std::string folder);
// Full path of an asset file name inside the asset folder.
std::string assetPath(std::string_view name);

// The application's writable folder (with a trailing slash): SDL's per-user preference
// path unless set (an empty folder name goes back to that default). The folder is created
// when set and whenever it is asked for and missing.
const std::string& writablePath();
void setWritablePath(std::string folder);

// Writes the bytes to a temporary file beside `path` and renames it over `path`, so the
// file is either the old one or the whole new one. Returns whether it succeeded; on failure
// errno tells why and no temporary is left behind. A temporary left by a process killed
// mid-write is found again by removeStaleTemporaries().
bool writeFileAtomically(const std::string& path, std::string_view bytes);
// Reads a whole file (a pipe too); false when it cannot be read.
bool readFile(const std::string& path, std::string& out);

// Reads a whole regular file of at most `maxBytes`, for files the game relies on (assets,
// settings). A folder, a FIFO, a device or a bigger file fails at once, never blocking and
// never reading without end; a read error (EIO) fails too. Never throws. On failure `out` is
// untouched and `why`, when given, says in a few words what was wrong.
bool readRegularFile(const std::string& path, std::string& out, size_t maxBytes, std::string* why = nullptr);

// For a host whose files arrive over a network as the game goes (the web page): `bring`
// fetches a file before readRegularFile() reads it, waiting for it when it is not at hand;
// `request` asks for one to be fetched soon, without waiting, and says whether it is at hand.
// Without a source (the default) every file is taken to be at hand.
struct FileSource {
    std::function<void(const std::string& path)> bring;
    std::function<bool(const std::string& path)> request;
};
void setFileSource(FileSource source);
// Asks the file source for the file soon; true when it is at hand (always without a source).
bool requestFile(const std::string& path);

// Removes, from `folder` only, the temporaries that writeFileAtomically() and savePng() left
// when their process was killed mid-write: regular files named by their pattern whose
// writing process no longer runs. Nothing else is touched. Returns how many were removed.
int removeStaleTemporaries(const std::string& folder);

}  // namespace engine
