// Where the game reads its assets and writes its files.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The folder that pictures and sounds are read from (with a trailing slash).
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
// file is either the old one or the whole new one. Returns whether it succeeded.
bool writeFileAtomically(const std::string& path, std::string_view bytes);
// Reads a whole file; false when it cannot be read.
bool readFile(const std::string& path, std::string& out);

}  // namespace engine
