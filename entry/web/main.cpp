// The web page's host: wires the browser's backends (WebGL, Web Audio, the kept folder in
// IndexedDB, the assets fetched from the site) around the game, then runs its frames from
// the browser's animation loop. With ?script=URL it plays a runner script instead, as
// `quimbletoft --headless --script` does; with ?trace=1 every trace event goes to the console,
// and with ?frametimes=1 the script's frames are timed (bench/web_screens.py).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/frame_keeping.h"
#include "engine/gl_window.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "engine/trace.h"
#include "engine/user_defaults.h"
#include "gallery.h"
#include "game_hooks.h"
#include "java_web.h"
#include "letterbox.h"
#include "page.h"
#include "script.h"
#include "script_player.h"
#include "trace_writer.h"

namespace web {

namespace {

constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 768;
// A slow frame (a hidden tab coming back) moves the game on by at most this much.
constexpr double kMaxFrameSeconds = 0.1;
// Time each frame may spend reading pictures ahead, so that a room opens without waiting.
constexpr double kReadAheadSeconds = 0.004;
// Time each frame may spend on a script's commands.
constexpr double kScriptSliceSeconds = 0.03;

// Writes every event to the console when asked to, and notes the writes to the kept folder.
class PageTrace final : public engine::TraceSink {
public:
    explicit PageTrace(bool toConsole) : m_toConsole(toConsole) {}

    void onEvent(const engine::TraceEvent& event) override {
        if (event.kind == "defaults" || event.kind == "file") m_wrote = true;
        if (!m_toConsole) return;
        const nlohmann::ordered_json json = player::eventToJson(event, engine::Director::instance().frameCount());
        consoleLine("trace " + json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    }

    // Whether anything was written since the last call.
    bool takeWrites() { return std::exchange(m_wrote, false); }

private:
    bool m_toConsole;
    bool m_wrote = false;
};

class Page {
public:
    bool start();
    void frame();

private:
    void layout();
    void handleInput();

    bool m_scripted = false;
    std::unique_ptr<PageTrace> m_trace;
    std::unique_ptr<player::Gallery> m_gallery;
    std::optional<ScriptPlayer> m_script;
    player::GameHooks m_hooks = player::gameHooks();
    player::LetterboxRenderer* m_letterbox = nullptr;  // owned by the director
    player::Letterbox m_box;
    engine::Size m_canvas;
    std::map<int, bool> m_fingers;  // held fingers (and the mouse, 0) that began on the game
    double m_lastTime = 0.0;
    bool m_pictureShown = false;
};

bool Page::start() {
    const std::string scriptUrl = queryValue("script");
    m_scripted = !scriptUrl.empty();
    m_trace = std::make_unique<PageTrace>(queryValue("trace") == "1");
    engine::setTraceSink(m_trace.get());

    serveAssetsFrom("/assets/");
    engine::setAssetRoot("/assets/");
    if (m_scripted) {
        // A script starts from nothing kept, as a headless run does.
        engine::setWritablePath("/run/");
    } else {
        if (!mountKeptFolder("/data/")) engine::log("[web] this browser keeps nothing between visits");
        engine::setWritablePath("/data/");
    }
    engine::UserDefaults::instance().reload();

    std::unique_ptr<engine::AudioEngine> audio;
    if (!m_scripted) {
        audio = engine::createWebAudio();
        if (!audio) engine::log("[web] no Web Audio in this browser: playing silently");
    }
    engine::setAudio(audio ? std::move(audio) : engine::createNullAudio());

    // A script names its photos by the virtual clock, as the desktop runner does, so it names
    // them the same way every run.
    m_gallery = std::make_unique<player::Gallery>("/gallery/", m_scripted ? player::virtualNow : player::localNow);
    registerJavaHost(*m_gallery);

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;  // the last frame stays when nothing changed
    attributes.majorVersion = 1;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        consoleLine("[web] this browser cannot draw the game: no WebGL");
        if (m_scripted) consoleLine("script failed: 0: no WebGL");
        return false;
    }
    std::unique_ptr<engine::Renderer> renderer = engine::createGlesRenderer();
    engine::Director& director = engine::Director::instance();
    // The canvas keeps its picture between frames: a frame redraws only what changed.
    director.setFrameKeeping(engine::keepWindowBuffer());

    if (m_scripted) {
        std::string text, why;
        if (!fetchSameOrigin(scriptUrl, text, why)) {
            consoleLine("script failed: 0: cannot read the script " + player::visibleWord(scriptUrl, 200) + ": " + why);
            return false;
        }
        const player::ParseResult parsed = player::parseScript(text);
        if (parsed.error) {
            std::string reason = parsed.error->message;
            const std::string prefix = "line " + std::to_string(parsed.error->line) + ": ";
            if (reason.rfind(prefix, 0) == 0) reason.erase(0, prefix.size());
            consoleLine("script failed: " + std::to_string(parsed.error->line) + ": " + reason);
            return false;
        }
        const engine::Size design{kDesignWidth, kDesignHeight};
        m_canvas = fitCanvas(&design);
        director.setRenderer(std::move(renderer));
        if (m_hooks.rendererInit) m_hooks.rendererInit(kDesignWidth, kDesignHeight);
        m_script.emplace(*parsed.script, m_hooks, kDesignWidth, kDesignHeight, queryValue("frametimes") == "1");
        return true;
    }

    auto boxed = std::make_unique<player::LetterboxRenderer>(std::move(renderer));
    m_letterbox = boxed.get();
    director.setRenderer(std::move(boxed));
    listenForInput();
    layout();
    if (m_hooks.rendererInit) m_hooks.rendererInit(m_box.width, m_box.height);
    m_lastTime = now();
    return true;
}

void Page::layout() {
    const engine::Size canvas = fitCanvas(nullptr);
    if (canvas.width == m_canvas.width && canvas.height == m_canvas.height) return;
    m_canvas = canvas;
    const int width = static_cast<int>(canvas.width);
    const int height = static_cast<int>(canvas.height);
    engine::Director& director = engine::Director::instance();
    m_box = player::fitLetterbox(width, height, engine::Size{kDesignWidth, kDesignHeight});
    if (m_letterbox) m_letterbox->setWindowSize(width, height);
    if (director.hasView()) director.setFrameSize({static_cast<float>(m_box.width), static_cast<float>(m_box.height)});
}

void Page::handleInput() {
    engine::Director& director = engine::Director::instance();
    for (const Input& input : takeInput()) {
        const engine::Vec2 point = m_box.toFrame({input.x, input.y});
        switch (input.kind) {
            case Input::Kind::Down:
                if (!m_box.contains(point)) break;  // on a bar: not a touch on the game
                m_fingers[input.finger] = true;
                director.queueTouch(engine::TouchPhase::Began, input.finger, point);
                break;
            case Input::Kind::Move:
                if (m_fingers.count(input.finger) == 0) break;
                director.queueTouch(engine::TouchPhase::Moved, input.finger, m_box.clamp(point));
                break;
            case Input::Kind::Up:
            case Input::Kind::Cancel:
                if (m_fingers.erase(input.finger) == 0) break;
                director.queueTouch(
                    input.kind == Input::Kind::Up ? engine::TouchPhase::Ended : engine::TouchPhase::Cancelled,
                    input.finger, m_box.clamp(point));
                break;
            case Input::Kind::Back: director.queueBackKey(); break;
        }
    }
}

void Page::frame() {
    engine::Director& director = engine::Director::instance();
    if (m_script) {
        if (!m_script->play(kScriptSliceSeconds)) emscripten_cancel_main_loop();
    } else {
        layout();
        handleInput();
        const double time = now();
        const double dt = std::min(kMaxFrameSeconds, time - m_lastTime);
        m_lastTime = time;
        engine::audio().advance(dt);
        director.mainLoop(dt);
    }
    if (!m_pictureShown && director.runningScene()) {
        m_pictureShown = true;
        firstPictureShown();
    }
    const double until = now() + kReadAheadSeconds;
    while (now() < until && director.textureCache().stepDecodingAhead()) {}
    if (m_trace->takeWrites()) keepFolder();
}

Page g_page;

}  // namespace

}  // namespace web

int main() {
    if (!web::g_page.start()) return 1;
    emscripten_set_main_loop([] { web::g_page.frame(); }, 0, false);
    return 0;
}
