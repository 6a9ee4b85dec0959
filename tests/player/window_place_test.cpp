// Where the window opens: whole inside the usable area of common screens, with and without a
// window manager's frame and a panel, at the picture's shape; a remembered place only when it
// still fits; and the small file that keeps it between runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "window_place.h"

namespace player {
namespace {
namespace fs = std::filesystem;

constexpr engine::Size kDesign{1024, 768};
constexpr FrameExtents kNoFrame{};
constexpr FrameExtents kTitleBar{24, 1, 1, 1};  // top, left, bottom, right

ScreenRect outside(const ScreenRect& inside, const FrameExtents& f) {
    return {inside.x - f.left, inside.y - f.top, inside.width + f.left + f.right, inside.height + f.top + f.bottom};
}

TEST(WindowPlace, FitsEveryCommonScreen) {
    struct Case {
        const char* name;
        ScreenRect usable;
        FrameExtents frame;
        std::optional<ScreenRect> remembered;
        ScreenRect expected;
    };
    const Case cases[] = {
        // No window manager: the whole screen is usable, nothing is drawn around the window.
        {"800x600 bare", {0, 0, 800, 600}, kNoFrame, {}, {0, 0, 800, 600}},
        {"1280x720 bare", {0, 0, 1280, 720}, kNoFrame, {}, {160, 0, 960, 720}},
        {"1366x768 bare", {0, 0, 1366, 768}, kNoFrame, {}, {171, 0, 1024, 768}},
        {"1920x1080 bare", {0, 0, 1920, 1080}, kNoFrame, {}, {448, 156, 1024, 768}},
        {"3840x2160 bare", {0, 0, 3840, 2160}, kNoFrame, {}, {896, 312, 2048, 1536}},
        // A title bar and borders, which must fit too.
        {"800x600 framed", {0, 0, 800, 600}, kTitleBar, {}, {16, 24, 767, 575}},
        {"1280x720 framed", {0, 0, 1280, 720}, kTitleBar, {}, {176, 24, 927, 695}},
        {"1366x768 framed", {0, 0, 1366, 768}, kTitleBar, {}, {187, 24, 991, 743}},
        {"1920x1080 framed", {0, 0, 1920, 1080}, kTitleBar, {}, {448, 167, 1024, 768}},
        {"3840x2160 framed", {0, 0, 3840, 2160}, kTitleBar, {}, {896, 323, 2048, 1536}},
        // A panel at the bottom, a panel at the top, a second display to the right.
        {"1280x720 bottom panel", {0, 0, 1280, 680}, kTitleBar, {}, {203, 24, 873, 655}},
        {"1366x768 top panel", {0, 32, 1366, 736}, kTitleBar, {}, {209, 56, 948, 711}},
        {"second display", {1920, 0, 1280, 720}, kNoFrame, {}, {2080, 0, 960, 720}},
        // A remembered place is kept only when it still fits with its frame.
        {"remembered, fits", {0, 0, 1920, 1080}, kTitleBar, ScreenRect{100, 100, 1200, 900}, {100, 100, 1200, 900}},
        {"remembered, too big now", {0, 0, 1280, 720}, kTitleBar, ScreenRect{100, 100, 1200, 900}, {176, 24, 927, 695}},
        {"remembered, off the left",
         {0, 0, 1920, 1080},
         kTitleBar,
         ScreenRect{-500, 50, 800, 600},
         {448, 167, 1024, 768}},
        {"remembered, title bar above the top",
         {0, 0, 1920, 1080},
         kTitleBar,
         ScreenRect{100, 10, 800, 600},
         {448, 167, 1024, 768}},
        {"remembered, under the panel",
         {0, 0, 1280, 680},
         kTitleBar,
         ScreenRect{10, 30, 800, 660},
         {203, 24, 873, 655}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenRect place = placeWindow(c.usable, c.frame, kDesign, c.remembered);
        EXPECT_EQ(place, c.expected);
        EXPECT_TRUE(c.usable.contains(outside(place, c.frame))) << place;
        if (!c.remembered || place != *c.remembered) {
            EXPECT_NEAR(place.width * 3.0 / 4.0, place.height, 1.0) << "the picture's shape";
        }
    }
}

class WindowPlaceFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("qt-place-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string path() const { return (m_dir / "state" / "window").string(); }
    fs::path m_dir;
};

TEST_F(WindowPlaceFile, KeepsAPlaceAndRefusesDamage) {
    EXPECT_EQ(readWindowPlace(path()), std::nullopt) << "no file yet";
    ASSERT_TRUE(writeWindowPlace(path(), {-40, 25, 1200, 900}));
    EXPECT_EQ(readWindowPlace(path()), (ScreenRect{-40, 25, 1200, 900}));

    for (const char* text : {"", "1 2 3", "1 2 3 4 5", "a b c d", "0 0 0 10", "0 0 10 -5", "0 0 99999 10",
                             "999999999 0 10 10", "1 2 3 4x"}) {
        SCOPED_TRACE(text);
        std::ofstream(path()) << text;
        EXPECT_EQ(readWindowPlace(path()), std::nullopt);
    }
    fs::remove(path());
    fs::create_directories(path());
    EXPECT_EQ(readWindowPlace(path()), std::nullopt) << "a folder";
}

}  // namespace
}  // namespace player
