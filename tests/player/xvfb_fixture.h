// A real X server for the window's tests: Xvfb with its screen in a file the test can read,
// optionally a window manager (openbox), the player in it, and xdotool for the mouse and
// keys. Every test skips cleanly when Xvfb, xdotool or openbox is not installed.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/image.h"
#include "player_process.h"

// Last: Xlib's macros (None, Status, ...) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace playertest {

inline bool installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir =
            std::filesystem::temp_directory_path() / ("qt-xvfb-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir / "screen");
        for (const char* tool : {"Xvfb", "xdotool"}) {
            if (!installed(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps --test)";
        }
    }
    void TearDown() override {
        m_player.reset();
        m_wm.reset();
        if (m_display) XCloseDisplay(m_display);
        m_server.reset();
        // QT_KEEP_TEST_FILES=1 keeps the screens of a passing run too, to look at them.
        if (!HasFailure() && !std::getenv("QT_KEEP_TEST_FILES")) std::filesystem::remove_all(m_dir);
    }

    // Starts an X server with one screen of the size, and a window manager if asked.
    void startX(int width, int height, bool windowManager) {
        if (windowManager && !installed("openbox")) GTEST_SKIP() << "openbox is not installed";
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        m_server = std::make_unique<Process>(
            std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24", "-fbdir",
                                     (m_dir / "screen").string(), "-nolisten", "tcp", "-noreset"},
            EnvChanges{}, m_dir / "xvfb", fds[1]);
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        ASSERT_FALSE(number.empty()) << m_server->err();
        m_name = ":" + number;
        m_display = XOpenDisplay(m_name.c_str());
        ASSERT_NE(m_display, nullptr);
        if (windowManager) {
            m_wm = std::make_unique<Process>(std::vector<std::string>{"openbox", "--sm-disable"},
                                             EnvChanges{{"DISPLAY", m_name}}, m_dir / "openbox");
            ASSERT_TRUE(waitFor([&] { return rootHas("_NET_SUPPORTING_WM_CHECK"); }, 30)) << m_wm->err();
        }
    }

    // Starts the player with every file of it in the test folder.
    void startPlayer(std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {QT_PLAYER_EXE,
                                         "--data",
                                         (m_dir / "data").string(),
                                         "--gallery",
                                         (m_dir / "gallery").string(),
                                         "--out",
                                         (m_dir / "out").string(),
                                         "--trace",
                                         (m_dir / "trace.jsonl").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        m_player = std::make_unique<Process>(argv,
                                             EnvChanges{{"DISPLAY", m_name},
                                                        {"WAYLAND_DISPLAY", std::nullopt},
                                                        {"SDL_VIDEODRIVER", std::nullopt},
                                                        {"SDL_AUDIODRIVER", "dummy"},
                                                        {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                                                        {"XDG_STATE_HOME", (m_dir / "state").string()},
                                                        {"XDG_CONFIG_HOME", (m_dir / "config").string()},
                                                        {"XDG_PICTURES_DIR", (m_dir / "pictures").string()}},
                                             m_dir / "player");
        ASSERT_TRUE(waitFor([&] { return hasScene("SplashActivity") || !m_player->running(); }, 60))
            << "the splash never came: " << m_player->err();
        ASSERT_TRUE(m_player->running()) << m_player->err();
        ASSERT_TRUE(waitFor([&] { return (m_window = findWindow("Quimbletoft")) != 0 && isViewable(m_window); }, 30));
        frames();
    }

    // Lets the player draw a few frames.
    void frames() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

    // Runs xdotool with the arguments; true when it succeeded.
    bool xdotool(const std::string& args) {
        return std::system(("DISPLAY=" + m_name + " xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
    }
    void tap(int x, int y) {
        ASSERT_TRUE(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
        frames();
    }

    std::vector<nlohmann::json> trace() const {
        std::vector<nlohmann::json> events;
        for (const std::string& line : linesOf(readText(m_dir / "trace.jsonl"))) {
            events.push_back(nlohmann::json::parse(line, nullptr, false));
        }
        return events;
    }
    bool hasScene(const std::string& scene) const {
        for (const auto& e : trace()) {
            if (e.is_object() && e["kind"] == "scene" && e["scene"] == scene) return true;
        }
        return false;
    }
    size_t countOf(const std::string& kind, const std::string& key, const std::string& value) const {
        size_t n = 0;
        for (const auto& e : trace()) n += e.is_object() && e["kind"] == kind && e.contains(key) && e[key] == value;
        return n;
    }
    std::string logFile() const { return readText(m_dir / "state" / "quimbletoft" / "quimbletoft.log"); }

    bool rootHas(const char* property) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom atom = XInternAtom(m_display, property, False);
        XGetWindowProperty(m_display, DefaultRootWindow(m_display), atom, 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &after, &data);
        if (data) XFree(data);
        return type != None;
    }
    // The first window (depth first) whose title is exactly `title`, or 0.
    Window findWindow(const std::string& title, Window from = 0) {
        if (from == 0) from = DefaultRootWindow(m_display);
        XSync(m_display, False);
        XTextProperty text{};
        if (from != DefaultRootWindow(m_display) && XGetWMName(m_display, from, &text) && text.value) {
            const std::string name(reinterpret_cast<const char*>(text.value), text.nitems);
            XFree(text.value);
            if (name == title) return from;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, from, &root, &parent, &children, &count)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i) found = findWindow(title, children[i]);
        if (children) XFree(children);
        return found;
    }
    // The window that has the keyboard now.
    Window focus() {
        Window w = 0;
        int revert = 0;
        XGetInputFocus(m_display, &w, &revert);
        return w;
    }
    // The window's frame: the window manager's window around it, or the window itself.
    Window frameOf(Window w) {
        for (;;) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_display, w, &root, &parent, &children, &count)) return w;
            if (children) XFree(children);
            if (parent == root || parent == 0) return w;
            w = parent;
        }
    }
    bool isViewable(Window w) {
        XWindowAttributes a{};
        return XGetWindowAttributes(m_display, w, &a) && a.map_state == IsViewable;
    }
    // Where the window is on the screen.
    Geometry geometry(Window w) {
        XSync(m_display, False);
        XWindowAttributes a{};
        if (!XGetWindowAttributes(m_display, w, &a)) return {};
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, w, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        return {x, y, a.width, a.height};
    }
    bool waitForGeometry(Window w, const Geometry& want) {
        return waitFor([&] { return geometry(w) == want; }, 20);
    }
    // Sends what a window manager sends for the close button (and Alt+F4).
    void askToClose(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, w, False, NoEventMask, &e);
        XFlush(m_display);
    }

    // One pixel of the screen (red, green, blue) read straight from the server's frame buffer
    // file, quick enough to catch what lasts a few frames; black when it cannot be read.
    std::array<uint8_t, 3> screenPixel(int x, int y) {
        XSync(m_display, False);
        std::ifstream in(m_dir / "screen" / "Xvfb_screen0", std::ios::binary);
        unsigned char header[100] = {};
        if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {};
        auto field = [&](int i) {
            const unsigned char* p = header + 4 * i;
            return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        };
        if (field(11) != 32) return {};
        const uint64_t at = field(0) + field(19) * 12ull + static_cast<uint64_t>(y) * field(12) + x * 4ull;
        unsigned char px[4] = {};
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(px), 4)) return {};
        return {px[2], px[1], px[0]};
    }

    // The whole screen as the player sees it, from the server's frame buffer file; also kept
    // as a PNG in the test folder (under `name`) to look at.
    // `settle` waits a few frames first; without it the screen is read at once.
    engine::Image screen(const std::string& name, bool settle = true) {
        XSync(m_display, False);
        if (settle) frames();
        const std::string bytes = readText(m_dir / "screen" / "Xvfb_screen0");
        auto field = [&](int i) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * i;
            return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        };
        engine::Image image;
        if (bytes.size() < 100) return image;
        const uint32_t headerSize = field(0), width = field(4), height = field(5), bitsPerPixel = field(11),
                       bytesPerLine = field(12), colours = field(19);
        const size_t start = headerSize + colours * 12;
        if (bitsPerPixel != 32 || bytes.size() < start + static_cast<size_t>(bytesPerLine) * height) return image;
        image = engine::Image::blank(static_cast<int>(width), static_cast<int>(height));
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const auto* px =
                    reinterpret_cast<const unsigned char*>(bytes.data()) + start + y * bytesPerLine + x * 4;
                uint8_t* out = image.at(static_cast<int>(x), static_cast<int>(y));
                out[0] = px[2];
                out[1] = px[1];
                out[2] = px[0];
                out[3] = 255;
            }
        }
        engine::savePng(image, (m_dir / (name + ".png")).string());
        return image;
    }

    std::filesystem::path m_dir;
    std::unique_ptr<Process> m_server;
    std::unique_ptr<Process> m_wm;
    std::unique_ptr<Process> m_player;
    std::string m_name;
    Display* m_display = nullptr;
    Window m_window = 0;
};

// Whether the pixel is black (a bar).
inline bool isBlack(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.at(x, y);
    return p[0] < 8 && p[1] < 8 && p[2] < 8;
}

// Whether the pixel is white (the flash of a saved picture).
inline bool isWhite(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.at(x, y);
    return p[0] > 240 && p[1] > 240 && p[2] > 240;
}

// How many pixels of `part` differ from the same-sized block of `whole` at (x, y).
inline int differences(const engine::Image& whole, int x, int y, const engine::Image& part) {
    int n = 0;
    for (int j = 0; j < part.height; ++j) {
        for (int i = 0; i < part.width; ++i) {
            const uint8_t* a = whole.at(x + i, y + j);
            const uint8_t* b = part.at(i, j);
            if (std::abs(a[0] - b[0]) > 2 || std::abs(a[1] - b[1]) > 2 || std::abs(a[2] - b[2]) > 2) ++n;
        }
    }
    return n;
}

}  // namespace playertest
