/*
 * Plays a script against the engine's director, one slice of wall time per call. play() hands the
 * current command to advance(), which finishes it or leaves a count in m_progress for the next
 * turn, so a slice can end in the middle of a long command. Game time moves in step() by a fixed
 * amount a frame; the wall clock decides just when a slice stops. Results leave as console lines,
 * and fail() or the end of the list sets m_ended, after which play() runs nothing more.
 */
#include "script_player.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "dump.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/renderer.h"
#include "page.h"

namespace web {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

}  // namespace

ScriptPlayer::ScriptPlayer(player::Script script, player::GameHooks hooks, int width, int height, bool timeFrames)
    : m_script(std::move(script)),
      m_hooks(std::move(hooks)),
      m_width(width),
      m_height(height),
      m_timeFrames(timeFrames) {}

bool ScriptPlayer::play(double seconds) {
    // The clock is read between turns, so a slice overruns by however long its last frame or shot
    // takes. With zero seconds nothing runs and the script stays where it is.
    const double until = now() + seconds;
    while (!m_ended && now() < until) {
        if (m_next >= m_script.commands.size()) {
            consoleLine("script done");
            m_ended = true;
            break;
        }
        if (advance(m_script.commands[m_next])) {
            ++m_next;
            m_progress = 0;
        }
    }
    return !m_ended;
}

void ScriptPlayer::step() {
    engine::Director& director = engine::Director::instance();
    const double start = m_timeFrames ? now() : 0.0;
    // Asked before mainLoop(), because the frame itself may change whether the director animates.
    // A frame counts as shown when the director was animating and has a scene afterwards.
    const bool draws = director.isAnimating();
    engine::audio().advance(kFrameSeconds);
    director.mainLoop(kFrameSeconds);
    if (draws && director.runningScene()) m_frameShown = true;
    if (m_timeFrames) {
        // The browser's finish() only flushes; reading a pixel back waits for the GL work.
        // A second read, with nothing left to wait for, is what the wait itself costs.
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        const double done = now();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        const long micros = std::lround((done - start) * 1e6);
        const long waitMicros = std::lround((now() - done) * 1e6);
        consoleLine("frame " + std::to_string(m_script.commands[m_next].line) + " " + std::to_string(micros) + " " +
                    std::to_string(waitMicros));
    }
}

void ScriptPlayer::touch(engine::TouchPhase phase, float x, float y) {
    engine::Director& director = engine::Director::instance();
    director.dispatchTouch(phase, 0, director.convertToView({x, y}));
}

void ScriptPlayer::fail(int line, const std::string& reason) {
    consoleLine("script failed: " + std::to_string(line) + ": " + reason);
    m_ended = true;
}

bool ScriptPlayer::shot(const player::Command& command) {
    engine::Director& director = engine::Director::instance();
    // A shot asked for before the first frame would read a canvas nothing was drawn on, so one
    // picture is drawn without a step(): the script's clock stands still.
    if (!m_frameShown) {
        if (director.runningScene()) {
            director.drawScene();
        } else {
            director.renderer().beginFrame(m_width, m_height);
            director.renderer().endFrame();
        }
        m_frameShown = true;
    }
    engine::Image image = director.renderer().readFramebuffer(m_width, m_height);
    // Pixels are four bytes, alpha last (bytes 3, 7, 11 and so on). Full alpha makes the picture
    // opaque, whatever blending left there.
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    const std::string path = "/tmp/quimbletoft-shot.png";
    std::string bytes;
    if (image.empty() || !engine::savePng(image, path) || !engine::readFile(path, bytes)) {
        fail(command.line, "cannot make the shot " + player::visibleWord(command.text, 200));
        return false;
    }
    std::remove(path.c_str());
    consoleLine("shot " + command.text + " " + base64(bytes));
    return true;
}

void ScriptPlayer::dump(const player::Command& command) {
    const nlohmann::ordered_json state =
        player::dumpState(m_hooks.globals ? m_hooks.globals() : nlohmann::ordered_json::object());
    // Indent -1 keeps the state on one line, as the console format needs. The replace handler
    // swaps invalid UTF-8 for a replacement character where the default would throw.
    consoleLine("dump " + command.text + " " +
                state.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

bool ScriptPlayer::advance(const player::Command& c) {
    using player::CommandKind;
    engine::Director& director = engine::Director::instance();
    auto call = [](const std::function<void()>& fn) {
        if (fn) fn();
    };
    switch (c.kind) {
        case CommandKind::Frames:
            if (m_progress < c.count) {
                step();
                ++m_progress;
            }
            return m_progress >= c.count;
        case CommandKind::Down: touch(engine::TouchPhase::Began, c.x, c.y); return true;
        case CommandKind::Move: touch(engine::TouchPhase::Moved, c.x, c.y); return true;
        case CommandKind::Up: touch(engine::TouchPhase::Ended, c.x, c.y); return true;
        case CommandKind::Cancel: touch(engine::TouchPhase::Cancelled, c.x, c.y); return true;
        case CommandKind::Tap:
            touch(engine::TouchPhase::Began, c.x, c.y);
            touch(engine::TouchPhase::Ended, c.x, c.y);
            return true;
        case CommandKind::Drag: {
            // Down, then one frame and one move for each of the count moves, then a frame and up.
            if (m_progress == 0) {
                touch(engine::TouchPhase::Began, c.x, c.y);
            } else if (m_progress <= c.count) {
                step();
                const long i = m_progress;
                // With count 2 from x 10 to 30, the turns give down at 10, move to 20 (t = 0.5),
                // move to 30 and up at 30, over three frames. The last move takes the end point
                // itself, free of rounding. A count of 0 goes from down straight to the up branch,
                // so nothing is divided by zero.
                const float t = static_cast<float>(i) / static_cast<float>(c.count);
                const float x = i == c.count ? c.x2 : c.x + (c.x2 - c.x) * t;
                const float y = i == c.count ? c.y2 : c.y + (c.y2 - c.y) * t;
                touch(engine::TouchPhase::Moved, x, y);
            } else {
                step();
                touch(engine::TouchPhase::Ended, c.x2, c.y2);
                return true;
            }
            ++m_progress;
            return false;
        }
        case CommandKind::Back: director.dispatchBackKey(); return true;
        case CommandKind::Background: call(m_hooks.enterBackground); return true;
        case CommandKind::Foreground: call(m_hooks.enterForeground); return true;
        case CommandKind::GlLost: fail(c.line, "a lost GL context cannot be played in the browser"); return true;
        case CommandKind::Java: player::receiveJavaCall(m_hooks, c.text, c.argument); return true;
        case CommandKind::Shot: shot(c); return true;
        case CommandKind::Dump: dump(c); return true;
        // False keeps play() from stepping past the end; its next turn finds the list used up and
        // writes the closing line.
        case CommandKind::Quit: m_next = m_script.commands.size(); return false;
    }
    return true;
}

}  // namespace web
