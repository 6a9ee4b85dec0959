// PNG files: every colour type reads as RGBA, pictures survive a round trip with their
// alpha, and a save that cannot complete returns false and leaves no file behind.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "gl_fixture.h"

namespace {

namespace fs = std::filesystem;
using gltest::pixel;
using gltest::Rgba;

class PngTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("qt_png_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Every file left in the folder.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        return names;
    }

    fs::path dir;
};

// A picture with every kind of alpha: transparent, partial and opaque, and distinct colours.
engine::Image testPicture() {
    engine::Image image = engine::Image::blank(37, 23);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 11);
            p[2] = static_cast<uint8_t>((x + y) * 3);
            p[3] = static_cast<uint8_t>((x * 13 + y * 5) % 256);
        }
    return image;
}

TEST_F(PngTest, RoundTripKeepsEveryPixelAndItsAlpha) {
    const engine::Image original = testPicture();
    const std::string path = (dir / "picture.png").string();
    ASSERT_TRUE(engine::savePng(original, path));
    const engine::Image loaded = engine::loadPng(path);
    ASSERT_EQ(loaded.width, original.width);
    ASSERT_EQ(loaded.height, original.height);
    EXPECT_TRUE(loaded.pixels == original.pixels);
    EXPECT_EQ(files(), std::vector<std::string>{"picture.png"});
}

TEST_F(PngTest, FlippingPutsTheBottomRowOnTop) {
    const engine::Image original = testPicture();
    const engine::Image flipped = original.flippedVertically();
    ASSERT_EQ(flipped.height, original.height);
    EXPECT_EQ(pixel(flipped, 3, 0), pixel(original, 3, original.height - 1));
    EXPECT_EQ(pixel(flipped, 5, original.height - 1), pixel(original, 5, 0));
    EXPECT_TRUE(flipped.flippedVertically().pixels == original.pixels);
    const engine::Image blank = engine::Image::blank(3, 2);
    EXPECT_EQ(blank.pixels, std::vector<uint8_t>(24, 0));
    EXPECT_TRUE(engine::Image::blank(0, 5).empty());
}

// Files written in other colour types and depths by libpng itself decode to the same RGBA.
TEST_F(PngTest, EveryColourTypeDecodesToRgba) {
    struct Case {
        const char* name;
        png_uint_32 format;
        std::vector<uint8_t> pixel;  // one pixel in that format
        Rgba expected;
    };
    const std::vector<Case> cases = {
        {"gray", PNG_FORMAT_GRAY, {100}, {100, 100, 100, 255}},
        {"gray alpha", PNG_FORMAT_GA, {200, 50}, {200, 200, 200, 50}},
        {"rgb", PNG_FORMAT_RGB, {10, 20, 30}, {10, 20, 30, 255}},
        {"bgra", PNG_FORMAT_BGRA, {30, 20, 10, 77}, {10, 20, 30, 77}},
        {"16-bit rgba", PNG_FORMAT_LINEAR_RGB_ALPHA, {0xff, 0xff, 0, 0, 0, 0, 0xff, 0xff}, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        png_image png;
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        png.width = 3;
        png.height = 2;
        png.format = c.format;
        const size_t pixelBytes = PNG_IMAGE_PIXEL_SIZE(c.format);
        ASSERT_EQ(pixelBytes, c.pixel.size()) << c.name;
        std::vector<uint8_t> raw;
        for (int i = 0; i < 6; ++i) raw.insert(raw.end(), c.pixel.begin(), c.pixel.end());
        png_alloc_size_t size = 0;
        ASSERT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, raw.data(), 0, nullptr)) << c.name;
        std::vector<uint8_t> bytes(size);
        ASSERT_TRUE(png_image_write_to_memory(&png, bytes.data(), &size, 0, raw.data(), 0, nullptr)) << c.name;

        const engine::Image image = engine::decodePng(bytes.data(), size);
        ASSERT_EQ(image.width, 3) << c.name;
        ASSERT_EQ(image.height, 2) << c.name;
        const Rgba got = pixel(image, 2, 1);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.expected[k], 1) << c.name << " channel " << k;
    }
}

TEST_F(PngTest, UnreadableDataGivesAnEmptyPicture) {
    EXPECT_TRUE(engine::loadPng((dir / "missing.png").string()).empty());
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_TRUE(engine::decodePng(junk, sizeof junk).empty());
    EXPECT_TRUE(engine::decodePng(nullptr, 0).empty());

    // A real file cut in half.
    const std::string path = (dir / "whole.png").string();
    ASSERT_TRUE(engine::savePng(testPicture(), path));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(engine::decodePng(bytes.data(), bytes.size() / 2).empty());
}

// A save that cannot complete reports false and leaves neither a partial nor a temporary file;
// a file that was there before stays as it was.
TEST_F(PngTest, FailedSaveReturnsFalseAndLeavesNoFile) {
    const engine::Image picture = testPicture();
    EXPECT_FALSE(engine::savePng(picture, (dir / "no_such_folder" / "x.png").string()));
    fs::create_directory(dir / "a_folder");
    EXPECT_FALSE(engine::savePng(picture, (dir / "a_folder").string()));  // cannot replace a folder
    EXPECT_FALSE(engine::savePng(engine::Image{}, (dir / "empty.png").string()));
    engine::Image broken = picture;
    broken.pixels.resize(10);  // fewer bytes than its size says
    EXPECT_FALSE(engine::savePng(broken, (dir / "broken.png").string()));
    EXPECT_EQ(files(), std::vector<std::string>{"a_folder"});
    EXPECT_TRUE(fs::is_empty(dir / "a_folder"));

    const std::string kept = (dir / "kept.png").string();
    ASSERT_TRUE(engine::savePng(picture, kept));
    const auto sizeBefore = fs::file_size(kept);
    EXPECT_FALSE(engine::savePng(engine::Image{}, kept));
    EXPECT_EQ(fs::file_size(kept), sizeBefore);
    EXPECT_EQ(engine::loadPng(kept).pixels, picture.pixels);

    // Overwriting with a new picture replaces the file whole.
    const engine::Image other = gltest::solidImage(5, 4, {1, 2, 3, 4});
    ASSERT_TRUE(engine::savePng(other, kept));
    EXPECT_EQ(engine::loadPng(kept).pixels, other.pixels);
}

}  // namespace
