// The writable folders of headless runs: exactly their own naming is recognised, and only
// the folders of runs that are gone are removed, whatever else lies beside them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "run_folder.h"

namespace player {
namespace {
namespace fs = std::filesystem;

TEST(RunFolderName, OnlyTheRunnersOwnNamingMatches) {
    const struct {
        const char* name;
        long pid;  // 0: not a run folder
    } cases[] = {
        {"quimbletoft-data-4242-aB3xYz", 4242},
        {"quimbletoft-data-1-000000", 1},
        {"quimbletoft-data-4242-aB3xY", 0},    // five letters
        {"quimbletoft-data-4242-aB3xYzq", 0},  // seven
        {"quimbletoft-data-4242-aB3x.z", 0},
        {"quimbletoft-data-aB3xYz", 0},  // no pid
        {"quimbletoft-data-0-aB3xYz", 0},
        {"quimbletoft-data-042-aB3xYz", 0},
        {"quimbletoft-data--42-aB3xYz", 0},
        {"quimbletoft-data-12345678901-aB3xYz", 0},
        {"quimbletoft-data-4242_aB3xYz", 0},
        {"Quimbletoft-data-4242-aB3xYz", 0},
        {"xquimbletoft-data-4242-aB3xYz", 0},
        {"quimbletoft-data-4242-aB3xYz.bak", 0},
        {"UserDefault.txt", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        long pid = 0;
        ASSERT_EQ(parseRunFolderName(c.name, pid), c.pid != 0);
        if (c.pid != 0) {
            EXPECT_EQ(pid, c.pid);
        }
    }
}

// A pid that was a process a moment ago and is gone now.
pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class RunFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("qt-run-folders-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path folder(long pid, const char* letters = "aB3xYz") {
        return m_dir / ("quimbletoft-data-" + std::to_string(pid) + "-" + letters);
    }
    fs::path m_dir;
};

TEST_F(RunFolderTest, StaleFoldersGoAndNothingElse) {
    const pid_t gone = goneProcess();
    const fs::path stale = folder(gone);
    fs::create_directories(stale / "inside");
    std::ofstream(stale / "inside" / "UserDefault.txt") << "kept?\n";
    const fs::path staleToo = folder(gone, "Zz9Zz9");
    fs::create_directories(staleToo);

    // Left alone: a live process's folder, a folder whose lock is held (a run in another pid
    // namespace), a file and a link of the same naming, and names that are not quite it.
    const fs::path live = folder(::getpid());
    fs::create_directories(live);
    const fs::path locked = folder(gone, "L0cked");
    fs::create_directories(locked);
    const int lock = ::open(locked.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const fs::path file = folder(gone, "f1le00");
    std::ofstream(file) << "a file\n";
    const fs::path target = m_dir / "target";
    fs::create_directories(target);
    const fs::path link = folder(gone, "l1nk00");
    fs::create_directory_symlink(target, link);
    const fs::path lookalike = m_dir / ("quimbletoft-data-" + std::to_string(gone) + "-aB3xYz-old");
    fs::create_directories(lookalike);
    const fs::path oldNaming = m_dir / "quimbletoft-data-aB3xYz";
    fs::create_directories(oldNaming);

    EXPECT_EQ(removeStaleRunFolders(m_dir.string()), 2);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(staleToo));
    for (const fs::path& kept : {live, locked, file, link, target, lookalike, oldNaming}) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << kept;
    }
    ::close(lock);
    // Once its lock is free the folder of the gone process goes too.
    EXPECT_EQ(removeStaleRunFolders(m_dir.string()), 1);
    EXPECT_FALSE(fs::exists(locked));
    EXPECT_EQ(removeStaleRunFolders((m_dir / "missing").string()), 0);
}

TEST_F(RunFolderTest, AFolderIsLockedWhileHeldAndGoneWhenLetGo) {
    RunFolder run;
    ASSERT_TRUE(run.create(m_dir.string()));
    long pid = 0;
    ASSERT_TRUE(parseRunFolderName(fs::path(run.path()).filename().string(), pid));
    EXPECT_EQ(pid, ::getpid());
    EXPECT_EQ(fs::path(run.path()).parent_path(), m_dir);
    std::ofstream(fs::path(run.path()) / "UserDefault.txt") << "x\n";

    // Another process cannot take its lock.
    const int other = ::open(run.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);

    const std::string path = run.path();
    run.remove();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(run.path().empty());
    run.remove();
    EXPECT_FALSE(run.create((m_dir / "missing").string()));
}

}  // namespace
}  // namespace player
