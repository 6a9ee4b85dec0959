// The stand-in for the device gallery on hosts that have none: a picture the game saved in
// its writable folder is copied into the gallery folder under a new name, never over an
// earlier photo. The host chooses the folder (the desktop's is in user_dirs.h).
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace player {

struct GalleryResult {
    enum class Status {
        Saved,    // the copy is in the gallery under savedName
        Refused,  // the name or the file was not acceptable; nothing was attempted
        Failed,   // the copy was attempted and did not succeed; nothing was left behind
    };
    Status status = Status::Refused;
    std::string savedName;  // file name inside the gallery folder, when saved
    std::string savedPath;  // the copy's full path, when saved
    std::string reason;     // why it was refused or failed
    bool ok() const { return status == Status::Saved; }
};

// Whether a name the game passed may be taken from the writable folder: a bare file name,
// with no path separator and no "..", not empty.
bool isBareFileName(const std::string& name);

// The gallery name for a photo taken at `when`: "Quimbletoft-YYYYMMDD-HHMMSS.png", with
// "-N" (N = 2, 3, ...) before the extension for the N-th photo of that second.
std::string galleryFileName(std::tm when, int n, const std::string& extension);

class Gallery {
public:
    // `folder` is the gallery folder; `clock` gives the time photos are named after.
    Gallery(std::string folder, std::function<std::tm()> clock);

    // Copies `name` from `writableFolder` into the gallery under a new name. Refuses names
    // that are not bare file names and files that are missing or not regular files. Never
    // overwrites a file in the gallery; the copy appears whole or not at all.
    GalleryResult save(const std::string& writableFolder, const std::string& name);

    // Removes the hidden partial copies that a player killed while copying left behind:
    // only regular files of this user named exactly as save() names its temporary files,
    // and only those that no running copy is still writing. Returns how many it removed.
    int removeStaleCopies();

    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
    std::function<std::tm()> m_clock;
};

// Whether `name` is one of the gallery's own temporary names (".Quimbletoft-" and six
// letters or digits).
bool isGalleryTempName(const std::string& name);

// Wall-clock local time (the windowed player) and a virtual clock that starts at
// 2000-01-01 00:00:00 and runs with the director's clock (headless runs, reproducible).
std::tm localNow();
std::tm virtualNow();

}  // namespace player
