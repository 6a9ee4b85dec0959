// The fresh writable folder of a headless run: "quimbletoft-data-<pid>-XXXXXX" in the
// temporary folder, locked (flock) for as long as its run holds it and removed when the run
// lets it go. A run that was killed cannot remove its folder; the next run does, and only
// folders of exactly this naming whose process is gone and whose lock is free.
#pragma once

#include <string>
#include <string_view>

namespace player {

class RunFolder {
public:
    RunFolder() = default;
    ~RunFolder() { remove(); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // Makes and locks a new folder inside `parent`. False (with errno set) when it cannot.
    bool create(const std::string& parent);
    // Removes the folder and its content and lets go of the lock. Safe to call twice.
    void remove();
    // The folder's path without a trailing slash; empty when there is none.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    int m_lock = -1;  // the folder itself, open and flock'ed
};

// The temporary folder run folders go in: $TMPDIR, or /tmp.
std::string runFolderParent();
// Whether a file name has exactly the naming of a run folder; if so, `pid` is its run's.
bool parseRunFolderName(std::string_view name, long& pid);
// Removes the run folders in `parent` left by runs that are gone: a real folder (not a
// link) of this user, with the naming above, whose process no longer exists and whose lock
// is free. Anything else is left alone. Returns how many were removed.
int removeStaleRunFolders(const std::string& parent);

}  // namespace player
