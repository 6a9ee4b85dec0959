// Bad files and bad places: pictures that are missing, empty, cut, not PNG, claim a huge size
// or are no file at all; a missing asset folder; the temporaries a killed run leaves behind.
// Expected every time: the game runs on, one clear log line, nothing lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../support/png_bytes.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "engine_fixture.h"
#include "trace_recorder.h"

namespace {

namespace fs = std::filesystem;
using enginetest::fieldAs;
using enginetest::TraceRecorder;

void writeBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A failed read is recorded but does not stop the test; the caller gets whatever was read, which
// then fails its own comparison.
std::string readBytes(const fs::path& file) {
    std::string out;
    EXPECT_TRUE(engine::readFile(file.string(), out)) << file;
    return out;
}

// Adds a known good picture to the engine fixture, both as good.png and as bytes in m_goodPng, so
// tests can damage a copy or put a valid file back later.
class BadFilesTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::setLogToStderr(false);
        // Pixels that do not compress away, so the picture's data is most of its file.
        engine::Image picture = engine::Image::blank(16, 8);
        // The cast keeps the low byte: i = 7 gives 259 + 1 = 260, stored as 4. Data that fills
        // most of the file means that cutting the file in half really cuts pixels.
        for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<uint8_t>(i * 37 + i / 7);
        ASSERT_TRUE(engine::savePng(picture, (m_dir / "good.png").string()));
        m_goodPng = readBytes(m_dir / "good.png");
    }
    void TearDown() override {
        engine::setLogToStderr(true);
        EngineFixture::TearDown();
    }
    std::string m_goodPng;
    TraceRecorder m_trace;
};

// ---- Pictures ----

struct BadPicture {
    const char* name;
    // Gets the bytes of the good picture too, so an entry can spoil one thing and leave the rest
    // valid.
    void (*make)(const fs::path& file, const std::string& goodPng);
    const char* why;  // part of the log line
};

// For the missing entry: the path is simply never created.
void makeNothing(const fs::path&, const std::string&) {}

// Each entry should fail for its own reason. The wrong signature replaces just the first four
// bytes, and the 4097 x 1 header has few pixels, so the side limit alone can refuse it. /dev/zero
// never ends and a fifo without a writer blocks on opening, so both must be turned away before
// reading.
const BadPicture kBadPictures[] = {
    {"missing.png", makeNothing, "No such file"},
    {"zero_bytes.png", [](const fs::path& f, const std::string&) { writeBytes(f, ""); }, "an empty file"},
    {"truncated.png", [](const fs::path& f, const std::string& png) { writeBytes(f, png.substr(0, png.size() / 2)); },
     "truncated or damaged"},
    {"wrong_signature.png",
     [](const fs::path& f, const std::string& png) { writeBytes(f, "\xff\xd8\xff\xe0" + png.substr(4)); },
     "not a PNG picture"},
    {"huge_header.png",
     [](const fs::path& f, const std::string&) { writeBytes(f, testsupport::pngHeaderClaiming(16384, 16384)); },
     "claims 16384 x 16384 pixels"},
    {"one_too_wide.png",
     [](const fs::path& f, const std::string&) {
         writeBytes(f, testsupport::pngHeaderClaiming(engine::kMaxPictureSide + 1, 1));
     },
     "claims 4097 x 1 pixels"},
    {"folder.png", [](const fs::path& f, const std::string&) { fs::create_directory(f); }, "a folder"},
    {"fifo.png", [](const fs::path& f, const std::string&) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
     "not a regular file"},
    {"device.png", [](const fs::path& f, const std::string&) { fs::create_symlink("/dev/zero", f); },
     "not a regular file"},
    {"read_error.png", [](const fs::path& f, const std::string&) { fs::create_symlink("/proc/self/mem", f); },
     "Input/output error"},
    {"huge_file.png",
     [](const fs::path& f, const std::string& png) {
         // Starts as a valid picture and is then grown one byte past the limit, so its size is the
         // only thing to object to.
         writeBytes(f, png);
         fs::resize_file(f, engine::kMaxPictureFileBytes + 1);
     },
     "larger than"},
};

class BadPictureTest : public BadFilesTest, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(BadPictureTest, GivesNoTextureOneLogLineAndIsNotReadAgainUntilTheCacheIsCleared) {
    const BadPicture& bad = GetParam();
    const fs::path file = m_dir / bad.name;
    bad.make(file, m_goodPng);
    engine::TextureCache& cache = engine::Director::instance().textureCache();
    // Cleared after the file is made, so the counts below cover the load alone.
    m_trace.clear();
    ::alarm(10);  // a read that blocks fails the test instead of hanging it
    EXPECT_EQ(cache.addImage(bad.name), nullptr);
    ::alarm(0);
    const auto logs = m_trace.ofKind("log");
    ASSERT_EQ(logs.size(), 1u);
    const std::string text = fieldAs<std::string>(logs[0], "text");
    EXPECT_EQ(text.rfind("Could not load picture \"" + std::string(bad.name) + "\": ", 0), 0u) << text;
    EXPECT_NE(text.find(bad.why), std::string::npos) << text;
    EXPECT_EQ(m_trace.ofKind("missing").size(), 1u);

    // Mended on disk: still remembered as failed, so a new screen does not pay for it again;
    // clearing the cache forgets it.
    std::error_code ec;
    // Needed before writing: a fifo would block the writer, a folder cannot be opened as a file,
    // and a symlink would send the bytes to its target. Removing a symlink leaves the target
    // alone, and for the missing entry there is nothing to remove, which is no error.
    fs::remove(file, ec);
    writeBytes(file, m_goodPng);
    // Clearing out unused textures must not clear the memory of failures; only removeAllTextures
    // does that.
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.addImage(bad.name), nullptr);
    EXPECT_EQ(m_trace.ofKind("log").size(), 1u);
    EXPECT_EQ(m_trace.ofKind("missing").size(), 1u);
    cache.removeAllTextures();
    const engine::TexturePtr texture = cache.addImage(bad.name);
    ASSERT_NE(texture, nullptr);
    // 16 is the width of the good picture, so the mended file really was read.
    EXPECT_EQ(texture->width(), 16);
}

// Turns a file name into a test name gtest accepts, without dot or underscores: "zero_bytes.png"
// becomes "ZeroBytes". Two entries that differ only in extension would clash.
INSTANTIATE_TEST_SUITE_P(Pictures, BadPictureTest, ::testing::ValuesIn(kBadPictures), [](const auto& p) {
    std::string name = p.param.name;
    name.erase(name.find('.'));
    std::replace(name.begin(), name.end(), '_', ' ');
    std::string out;
    bool upper = true;
    for (char c : name) {
        if (c == ' ') {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
});

// The limit itself is allowed: 4096 loads here, while the table above refuses 4097. A height of 2
// keeps the picture small.
TEST_F(BadFilesTest, PicturesUpToTheSizeLimitLoad) {
    const engine::Image big = engine::Image::blank(static_cast<int>(engine::kMaxPictureSide), 2);
    ASSERT_TRUE(engine::savePng(big, (m_dir / "widest.png").string()));
    const engine::Image back = engine::loadPng((m_dir / "widest.png").string());
    EXPECT_EQ(back.width, static_cast<int>(engine::kMaxPictureSide));
    EXPECT_EQ(back.height, 2);
}

TEST_F(BadFilesTest, MissingAssetFolderIsSaidOnceAndEveryPictureIsEmpty) {
    m_trace.clear();
    engine::setAssetRoot((m_dir / "no such folder").string());
    engine::setAssetRoot((m_dir / "good.png").string());  // a file is no folder either
    const auto logs = m_trace.ofKind("log");
    // Two different bad roots, one line each, written when the root is set and not when a picture
    // is first asked for.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(fieldAs<std::string>(logs[0], "text").find("asset folder"), std::string::npos);
    engine::setAssetRoot((m_dir / "no such folder").string());
    // Drops the line from setting the root again, leaving only what the two picture requests
    // report.
    m_trace.clear();
    engine::TextureCache& cache = engine::Director::instance().textureCache();
    EXPECT_EQ(cache.addImage("good.png"), nullptr);
    EXPECT_EQ(cache.addImage("good.png"), nullptr);
    EXPECT_EQ(m_trace.ofKind("missing").size(), 1u);
    engine::setAssetRoot(m_dir.string());
}

// ---- Temporaries left by a killed run ----

// A process id that is certainly not running: a child that has exited and been reaped.
long deadProcessId() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and buffered output the child inherited, which would otherwise
    // run or be written twice. The parent then waits for it, because an exited child that is not
    // reaped still holds its process id and can look alive.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<long>(child);
}

TEST_F(BadFilesTest, StaleTemporariesOfDeadWritersGoAndNothingElse) {
    const fs::path folder = m_dir / "data";
    fs::create_directories(folder);
    const std::string dead = std::to_string(deadProcessId());
    // The parent process started this one and normally stays for the whole test, so its id stands
    // for a writer that is still running.
    const std::string alive = std::to_string(::getppid());
    const std::vector<std::string> stale = {
        "UserDefault.txt.tmp-" + dead + "-0", "UserDefault.txt.tmp-" + dead + "-17",
        "Image_Save.png.tmp-" + dead + "-3",
        "Image_Save.png.tmp" + dead,  // as earlier versions named them
    };
    // Near misses of the pattern: no counter, an empty counter, a letter before the id, nothing
    // before ".tmp-". Loosening the match in removeStaleTemporaries would delete one of these.
    const std::vector<std::string> kept = {
        "UserDefault.txt",
        "UserDefault.txt.bad",
        "Image_Save.png",
        "UserDefault.txt.tmp-" + alive + "-0",  // another running game is writing it
        "Image_Save.png.tmp" + alive,
        "UserDefault.txt.tmp-" + dead,  // not our pattern
        "UserDefault.txt.tmp-" + dead + "-",
        "UserDefault.txt.tmp-x" + dead + "-1",
        "notes.txt.tmp" + dead,  // the old pattern was only ever a picture's
        ".tmp-" + dead + "-0",
        "photo.tmp",
    };
    for (const auto& name : stale) writeBytes(folder / name, "partial");
    for (const auto& name : kept) writeBytes(folder / name, "keep me");
    fs::create_directory(folder / ("Image_Save.png.tmp-" + dead + "-9"));  // not a file: left alone
    fs::create_directory(folder / "sub");
    writeBytes(folder / "sub" / ("UserDefault.txt.tmp-" + dead + "-0"), "only this folder is cleaned");

    m_trace.clear();
    // The return value counts only files actually removed, so the folder with a matching name is
    // not included.
    EXPECT_EQ(engine::removeStaleTemporaries(folder.string()), static_cast<int>(stale.size()));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
    std::vector<std::string> expected = kept;
    expected.push_back("Image_Save.png.tmp-" + dead + "-9");
    expected.push_back("sub");
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    for (const auto& name : kept) EXPECT_EQ(readBytes(folder / name), "keep me") << name;
    EXPECT_TRUE(fs::exists(folder / "sub" / ("UserDefault.txt.tmp-" + dead + "-0")));
    EXPECT_EQ(m_trace.ofKind("log").size(), 1u) << "one line says what was cleaned";

    // A second pass finds nothing left to do, and a folder that does not exist counts as nothing
    // to clean, not as an error.
    m_trace.clear();
    EXPECT_EQ(engine::removeStaleTemporaries(folder.string()), 0);
    EXPECT_EQ(engine::removeStaleTemporaries((m_dir / "no such folder").string()), 0);
    EXPECT_TRUE(m_trace.ofKind("log").empty()) << "nothing to clean, nothing said";
}

}  // namespace
