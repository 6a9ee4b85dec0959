// The gallery stand-in: which names it refuses, and that it never overwrites a photo.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "gallery.h"
#include "java_host.h"
#include "user_dirs.h"

namespace player {
namespace {
namespace fs = std::filesystem;

// Keeps the engine's trace events in the order they arrive, so a test can take events[0] as the
// first thing a save reported.
class Recorder : public engine::TraceSink {
public:
    void onEvent(const engine::TraceEvent& e) override { events.push_back(e); }
    std::vector<engine::TraceEvent> events;
};

// The result of readFile is not passed on, so a caller sees a failed read only through the text it
// compares.
std::string readAll(const fs::path& p) {
    std::string out;
    engine::readFile(p.string(), out);
    return out;
}

// Replaces a file that already exists, which the tests use to change a photo or a setting halfway
// through. The stream closes on return, so the bytes are written out before the next call reads
// them. The parent folder must exist already.
void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run in parallel out of each other's
        // folders.
        m_root = fs::temp_directory_path() / ("qt-gallery-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        m_writable = m_root / "data";
        m_galleryDir = m_root / "gallery";
        // The clock reads m_when at each call and never moves by itself, so the expected file
        // names are fixed and repeated saves collide on purpose. The gallery folder is not created
        // here.
        m_gallery = Gallery(m_galleryDir.string(), [this] { return m_when; });
        fs::create_directories(m_writable);
        fs::create_directories(m_writable / "sub");
        writeAll(m_writable / "Image_Save.png", "first photo");
        writeAll(m_writable / "sub" / "inner.png", "inner");
        writeAll(m_root / "outside.png", "outside");
        // The link's target exists, so link.png cannot be refused merely as a missing file.
        fs::create_symlink(m_root / "outside.png", m_writable / "link.png");
        engine::setWritablePath(m_writable.string() + "/");
        // The engine gets a plain pointer to a member of this fixture, so TearDown has to clear it
        // before the fixture is destroyed.
        engine::setTraceSink(&m_trace);
        engine::setLogToStderr(false);
    }
    void TearDown() override {
        engine::setTraceSink(nullptr);
        engine::setLogToStderr(true);
        fs::remove_all(m_root);
    }
    // Sorted, because directory_iterator gives no fixed order. A gallery folder that was never
    // created counts as empty, and hidden files are listed too, so a leftover temporary file would
    // show up in the count.
    std::vector<fs::path> galleryFiles() const {
        std::vector<fs::path> files;
        if (fs::exists(m_galleryDir)) {
            for (const auto& e : fs::directory_iterator(m_galleryDir)) files.push_back(e.path().filename());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    fs::path m_root;
    fs::path m_writable;
    fs::path m_galleryDir;
    // tm counts years from 1900 and months from 0, so this is 7 March 2024, 09:05:03, which
    // appears in file names as 20240307-090503.
    std::tm m_when = [] {
        std::tm t{};
        t.tm_year = 2024 - 1900;
        t.tm_mon = 2;
        t.tm_mday = 7;
        t.tm_hour = 9;
        t.tm_min = 5;
        t.tm_sec = 3;
        return t;
    }();
    // Only a placeholder; SetUp assigns the real one once the folder is known.
    Gallery m_gallery{"", nullptr};
    Recorder m_trace;
};

TEST_F(GalleryTest, RefusesAnythingButAnExistingBareFile) {
    const char* names[] = {"",       ".",           "..",  "../outside.png", "sub/inner.png", "/etc/passwd", "a\\b.png",
                           "x..png", "missing.png", "sub", "link.png"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // Emptied for each name, so the count of one below covers this refusal alone.
        m_trace.events.clear();
        const GalleryResult r = saveToGallery(m_gallery, name);
        EXPECT_EQ(r.status, GalleryResult::Status::Refused);
        EXPECT_FALSE(r.reason.empty());
        // One log line says why; no file event, since nothing was written.
        ASSERT_EQ(m_trace.events.size(), 1u);
        EXPECT_EQ(m_trace.events[0].kind, "log");
        const std::string text = std::get<std::string>(m_trace.events[0].fields.at(0).second);
        EXPECT_NE(text.find("refused"), std::string::npos) << text;
    }
    EXPECT_TRUE(galleryFiles().empty());
}

TEST_F(GalleryTest, CopiesUnderANewNameAndNeverOverwrites) {
    // A file already there under the first name is left alone.
    fs::create_directories(m_galleryDir);
    // Carries exactly the stamp m_when produces, so the first save finds its plain name taken and
    // moves on to "-2".
    writeAll(m_galleryDir / "Quimbletoft-20240307-090503.png", "older photo");

    // From here the recorder runs across both saves; the loop at the end relies on having the
    // events of each.
    m_trace.events.clear();
    const GalleryResult first = saveToGallery(m_gallery, "Image_Save.png");
    ASSERT_TRUE(first.ok()) << first.reason;
    EXPECT_EQ(first.savedName, "Quimbletoft-20240307-090503-2.png");
    // The log says where the picture went, with its full path.
    EXPECT_EQ(first.savedPath, (m_galleryDir / first.savedName).string());
    ASSERT_FALSE(m_trace.events.empty());
    EXPECT_EQ(std::get<std::string>(m_trace.events[0].fields.at(0).second),
              "[desktop] saved \"Image_Save.png\" to the gallery: " + first.savedPath);

    // New bytes under the same source name, with the clock unchanged: the plain name and "-2" are
    // now both taken, so this save gets "-3". The first copy must still hold the old bytes
    // afterwards.
    writeAll(m_writable / "Image_Save.png", "second photo");
    const GalleryResult second = saveToGallery(m_gallery, "Image_Save.png");
    ASSERT_TRUE(second.ok()) << second.reason;
    EXPECT_EQ(second.savedName, "Quimbletoft-20240307-090503-3.png");

    EXPECT_EQ(readAll(m_galleryDir / "Quimbletoft-20240307-090503.png"), "older photo");
    EXPECT_EQ(readAll(m_galleryDir / first.savedName), "first photo");
    EXPECT_EQ(readAll(m_galleryDir / second.savedName), "second photo");
    // No temporary file is left behind.
    EXPECT_EQ(galleryFiles().size(), 3u);

    // Each copy is reported as a file event with its path inside the gallery.
    std::vector<std::string> paths;
    // Log lines and file events share one list, so the log lines are skipped here.
    for (const engine::TraceEvent& e : m_trace.events) {
        if (e.kind != "file") continue;
        ASSERT_EQ(e.fields.size(), 2u);
        EXPECT_EQ(e.fields[0].first, "path");
        EXPECT_EQ(e.fields[1].first, "ok");
        EXPECT_TRUE(std::get<bool>(e.fields[1].second));
        paths.push_back(std::get<std::string>(e.fields[0].second));
    }
    // Comparing the whole list checks the order too, and that each save reported exactly one file
    // event.
    EXPECT_EQ(paths, (std::vector<std::string>{first.savedName, second.savedName}));
}

// Year 100 and month 0 give 20000101, and the parts are padded with zeros. Number 1 adds no
// suffix; 2 adds "-2" before the extension.
TEST(GalleryNames, StampAndNumber) {
    std::tm t{};
    t.tm_year = 100;
    t.tm_mon = 0;
    t.tm_mday = 1;
    EXPECT_EQ(galleryFileName(t, 1, ".png"), "Quimbletoft-20000101-000000.png");
    EXPECT_EQ(galleryFileName(t, 2, ".png"), "Quimbletoft-20000101-000000-2.png");
}

}  // namespace
}  // namespace player

namespace player {
namespace {

// Where the pictures go without --gallery: the pictures folder of the user's desktop, and
// ~/Pictures when there is none (xdg-user-dir then answers with the home folder itself).
class PicturesFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = fs::temp_directory_path() / ("qt-home-" + std::to_string(::getpid()));
        fs::create_directories(m_home / ".config");
        for (const char* name : {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            // nullopt marks a variable that was not set, as opposed to one set to an empty text,
            // so TearDown can unset it again. This must run before the variables are changed
            // below.
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", m_home.c_str(), 1);
        ::unsetenv("XDG_PICTURES_DIR");
        ::unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        fs::remove_all(m_home);
    }
    fs::path m_home;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(PicturesFolderTest, ThePicturesFolderOrPicturesInTheHomeFolder) {
    // No pictures folder set: not the home folder itself.
    EXPECT_EQ(picturesFolder(), (m_home / "Pictures").string());
    // Both default folders end in a slash, while picturesFolder() returns its path without one.
    EXPECT_EQ(defaultGalleryFolder(), (m_home / "Pictures" / "Quimbletoft").string() + "/");
    EXPECT_EQ(defaultScreenshotFolder(), (m_home / "Pictures" / "Quimbletoft" / "Screenshots").string() + "/");

    // The desktop's own setting, as xdg-user-dir reads it.
    if (std::system("command -v xdg-user-dir >/dev/null 2>&1") == 0) {
        // $HOME is written literally and resolves to the test's own home. The Bilder folder is
        // never created, so the setting counts even when its folder does not exist.
        writeAll(m_home / ".config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        EXPECT_EQ(picturesFolder(), (m_home / "Bilder").string());
        // Here the setting names the home folder itself, which is treated as no pictures folder.
        writeAll(m_home / ".config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/\"\n");
        EXPECT_EQ(picturesFolder(), (m_home / "Pictures").string());
    }
    // The variable wins when it is an absolute path, and is ignored when it is not.
    ::setenv("XDG_PICTURES_DIR", "/srv/photos/", 1);
    // The trailing slash is dropped.
    EXPECT_EQ(picturesFolder(), "/srv/photos");
    ::setenv("XDG_PICTURES_DIR", "photos", 1);
    // With the relative value ignored, the lookup ends at Pictures in the home folder again, since
    // user-dirs.dirs, if written above, still names the home folder.
    EXPECT_EQ(picturesFolder(), (m_home / "Pictures").string());
}

}  // namespace
}  // namespace player
