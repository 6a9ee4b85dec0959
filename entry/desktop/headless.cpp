#include "headless.h"

#include <cstdio>
#include <filesystem>

#include "dump.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/image.h"

namespace player {
namespace fs = std::filesystem;

void HeadlessSession::start() {
    const engine::Size size = m_host.window()->pixelSize();
    if (m_hooks.rendererInit) m_hooks.rendererInit(static_cast<int>(size.width), static_cast<int>(size.height));
}

void HeadlessSession::step() {
    engine::Director& director = engine::Director::instance();
    const bool draws = director.isAnimating();
    engine::audio().advance(kFrameSeconds);
    director.mainLoop(kFrameSeconds);
    if (draws && director.runningScene()) m_frameShown = true;
}

void HeadlessSession::touch(engine::TouchPhase phase, float x, float y) {
    engine::Director& director = engine::Director::instance();
    director.dispatchTouch(phase, 0, director.convertToView({x, y}));
}

std::string HeadlessSession::outPath(const std::string& name) const {
    if (fs::path(name).is_absolute()) return name;
    return m_host.outDir() + name;
}

bool HeadlessSession::shot(const Command& command) {
    engine::Director& director = engine::Director::instance();
    engine::GlWindow& window = *m_host.window();
    // The player sees the last frame drawn; before the first one (or right after the context
    // was lost) draw the scene as it stands.
    if (!m_frameShown) {
        if (director.runningScene()) {
            director.drawScene();
        } else {
            director.renderer().beginFrame(window.pixelWidth(), window.pixelHeight());
            director.renderer().endFrame();
        }
        m_frameShown = true;
    }
    engine::Image image = director.renderer().readFramebuffer(window.pixelWidth(), window.pixelHeight());
    // What is on screen is opaque whatever alpha the drawing left in the framebuffer.
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    const std::string path = outPath(command.text);
    std::error_code ec;
    if (const fs::path parent = fs::path(path).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
    if (image.empty() || !engine::savePng(image, path)) {
        m_error = "line " + std::to_string(command.line) + ": cannot write the shot " + path;
        return false;
    }
    return true;
}

bool HeadlessSession::dump(const Command& command) {
    const nlohmann::ordered_json state =
        dumpState(m_hooks.globals ? m_hooks.globals() : nlohmann::ordered_json::object());
    const std::string path = outPath(command.text);
    std::error_code ec;
    if (const fs::path parent = fs::path(path).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
    const std::string text = state.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (!engine::writeFileAtomically(path, text)) {
        m_error = "line " + std::to_string(command.line) + ": cannot write the dump " + path;
        return false;
    }
    return true;
}

bool HeadlessSession::execute(const Command& c) {
    engine::Director& director = engine::Director::instance();
    auto call = [](const std::function<void()>& fn) {
        if (fn) fn();
    };
    switch (c.kind) {
        case CommandKind::Frames:
            for (long i = 0; i < c.count; ++i) step();
            return true;
        case CommandKind::Down:
            touch(engine::TouchPhase::Began, c.x, c.y);
            return true;
        case CommandKind::Move:
            touch(engine::TouchPhase::Moved, c.x, c.y);
            return true;
        case CommandKind::Up:
            touch(engine::TouchPhase::Ended, c.x, c.y);
            return true;
        case CommandKind::Cancel:
            touch(engine::TouchPhase::Cancelled, c.x, c.y);
            return true;
        case CommandKind::Tap:
            touch(engine::TouchPhase::Began, c.x, c.y);
            touch(engine::TouchPhase::Ended, c.x, c.y);
            return true;
        case CommandKind::Drag:
            touch(engine::TouchPhase::Began, c.x, c.y);
            for (long i = 1; i <= c.count; ++i) {
                step();
                const float t = static_cast<float>(i) / static_cast<float>(c.count);
                const float x = i == c.count ? c.x2 : c.x + (c.x2 - c.x) * t;
                const float y = i == c.count ? c.y2 : c.y + (c.y2 - c.y) * t;
                touch(engine::TouchPhase::Moved, x, y);
            }
            step();
            touch(engine::TouchPhase::Ended, c.x2, c.y2);
            return true;
        case CommandKind::Back:
            director.dispatchBackKey();
            return true;
        case CommandKind::Background:
            call(m_hooks.enterBackground);
            return true;
        case CommandKind::Foreground:
            call(m_hooks.enterForeground);
            return true;
        case CommandKind::GlLost: {
            engine::GlWindow& window = *m_host.window();
            if (!window.recreateContext()) {
                m_error = "line " + std::to_string(c.line) + ": the GL context could not be re-created";
                return false;
            }
            m_frameShown = false;
            if (m_hooks.rendererInit) m_hooks.rendererInit(window.pixelWidth(), window.pixelHeight());
            return true;
        }
        case CommandKind::Java:
            if (c.text == "ScaleMyView") {
                if (m_hooks.scaleMyView) m_hooks.scaleMyView(c.argument);
            } else if (c.text == "isAdColonyAdAvailable") {
                call(m_hooks.isAdColonyAdAvailable);
            } else if (c.text == "AdColonyVideoShown") {
                call(m_hooks.adColonyVideoShown);
            } else if (c.text == "saveShareCallback") {
                call(m_hooks.saveShareCallback);
            }
            return true;
        case CommandKind::Shot:
            return shot(c);
        case CommandKind::Dump:
            return dump(c);
        case CommandKind::Quit:
            m_quit = true;
            return true;
    }
    return true;
}

int HeadlessSession::run(const Script& script) {
    for (const Command& command : script.commands) {
        if (!execute(command)) return 1;
        if (m_quit) break;
    }
    return 0;
}

int runHeadless(const Options& options, const GameHooks& hooks) {
    std::string text;
    std::string scriptName = "<stdin>";
    if (options.script) {
        scriptName = *options.script;
        if (!engine::readFile(*options.script, text)) {
            std::fprintf(stderr, "quimbletoft: cannot read the script %s\n", options.script->c_str());
            return 1;
        }
    } else {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, n);
    }
    const ParseResult parsed = parseScript(text);
    if (parsed.error) {
        std::fprintf(stderr, "quimbletoft: %s: %s\n", scriptName.c_str(), parsed.error->message.c_str());
        return 2;
    }

    Host host;
    host.setGameSound(hooks);
    engine::WindowSettings window;
    window.width = 1024;
    window.height = 768;
    window.resizable = false;
    window.hidden = true;
    window.vsync = false;
    if (!host.install(options, true, nullptr) || !host.openWindow(window)) {
        std::fprintf(stderr, "quimbletoft: %s\n", host.error().c_str());
        return 1;
    }
    HeadlessSession session(host, hooks);
    session.start();
    const int status = session.run(*parsed.script);
    if (status != 0) std::fprintf(stderr, "quimbletoft: %s: %s\n", scriptName.c_str(), session.error().c_str());
    host.shutdown();
    return status;
}

}  // namespace player
