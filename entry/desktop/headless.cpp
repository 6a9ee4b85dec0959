/*
 * Plays a script of commands against the game in a hidden window, advancing time by a fixed step
 * per frame, and turns the outcome into an exit status. runHeadless reads and parses the script,
 * sets up the host and hands the commands to a HeadlessSession, whose start() comes before run().
 * Frames, touches, shots and dumps act on the shared engine Director. The signal handler merely
 * stores a number, which the session polls between commands and frames, so that a stopped run
 * still reaches host.shutdown().
 */
#include "headless.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "dump.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/off_frame.h"

namespace player {
namespace fs = std::filesystem;

namespace {

// Written by the signal handler and read by normal code; volatile sig_atomic_t is the type the
// language allows for that. Zero means no signal has come.
volatile std::sig_atomic_t g_stopSignal = 0;

void onStopSignal(int signal) { g_stopSignal = signal; }

const char* signalName(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal"; }

// Reads the whole script from the file, or standard input without one. On failure returns
// false with the reason in `why`.
bool readScript(const std::optional<std::string>& path, std::string& text, std::string& why) {
    const int fd = path ? ::open(path->c_str(), O_RDONLY | O_CLOEXEC) : STDIN_FILENO;
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // Set at end of input alone, so a read error or an oversized script returns false even though
    // text already holds the part read so far.
    bool done = false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);  // a folder, a failing disk (EIO)
            break;
        }
        if (n == 0) {
            done = true;
            break;
        }
        // Tested before appending, so text never grows past the limit; a script of exactly
        // kMaxScriptBytes is accepted.
        if (text.size() + static_cast<size_t>(n) > kMaxScriptBytes) {
            why = "it is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    if (path) ::close(fd);
    return done;
}

}  // namespace

void installStopSignals() {
    // SDL would turn these into a quit event, which a headless run never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // A second signal while the run winds down ends it at once.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int stopSignal() { return g_stopSignal; }

HeadlessSession::~HeadlessSession() {
    if (m_frameSums != nullptr) std::fclose(m_frameSums);
}

// Call once, after the host's window is open and before run(): it needs the window's pixel size to
// initialise the game's renderer.
void HeadlessSession::start() {
    // For comparing runs frame by frame (the full-redraw test): a checksum of every frame's
    // pixels, as a shot would see them, into the file this names.
    if (const char* path = std::getenv("QUIMBLETOFT_FRAME_SUMS"); path != nullptr && *path != '\0')
        m_frameSums = std::fopen(path, "we");
    // The hidden window is never swapped: its buffer keeps the last frame.
    engine::Director::instance().setFrameKeeping(engine::keepWindowBuffer());
    const engine::Size size = m_host.window()->pixelSize();
    if (m_hooks.rendererInit) m_hooks.rendererInit(static_cast<int>(size.width), static_cast<int>(size.height));
}

void HeadlessSession::step(bool draw) {
    engine::Director& director = engine::Director::instance();
    // Noted before mainLoop, because the frame itself may start or stop the animation.
    const bool draws = draw && director.isAnimating();
    engine::audio().advance(kFrameSeconds);
    director.mainLoop(kFrameSeconds, draw);
    if (draws && director.runningScene()) {
        m_frameShown = true;
        if (m_frameSums != nullptr) sumFrame();
        // The counter sits left of the || so that it advances in both modes. Finishing at
        // intervals keeps drawing commands from piling up, since the hidden window is never
        // swapped.
        if (++m_framesSinceFinish >= kFramesPerFinish || m_finishEveryFrame) {
            m_host.window()->finish();
            m_framesSinceFinish = 0;
        }
    }
}

void HeadlessSession::sumFrame() {
    engine::Director& director = engine::Director::instance();
    engine::GlWindow& window = *m_host.window();
    const engine::Image image = director.renderer().readFramebuffer(window.pixelWidth(), window.pixelHeight());
    uint64_t sum = 14695981039346656037ull;  // FNV-1a over red, green and blue
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        // Skips alpha, the fourth byte of each pixel, so frames that differ there alone get the
        // same sum.
        if (i % 4 == 3) continue;
        sum = (sum ^ image.pixels[i]) * 1099511628211ull;
    }
    std::fprintf(m_frameSums, "%llu %016llx\n", static_cast<unsigned long long>(director.frameCount()),
                 static_cast<unsigned long long>(sum));
}

// Polls for a reason to stop and remembers it: once true, it stays true. The first signal seen is
// kept, and a trace failure is recorded once, with the frame at which it was noticed.
bool HeadlessSession::interrupted() {
    if (m_stoppedBy == 0) m_stoppedBy = stopSignal();
    if (!m_traceFailed) {
        if (const JsonLinesTraceWriter* trace = m_host.trace(); trace && trace->failed()) {
            m_traceFailed = true;
            m_error = "frame " + std::to_string(engine::Director::instance().frameCount()) + ": " + trace->failure();
        }
    }
    return m_stoppedBy != 0 || m_traceFailed;
}

// All scripted touches use pointer 0, so a script plays a single finger. Coordinates are converted
// to view coordinates before dispatch.
void HeadlessSession::touch(engine::TouchPhase phase, float x, float y) {
    engine::Director& director = engine::Director::instance();
    director.dispatchTouch(phase, 0, director.convertToView({x, y}));
}

// The two parts are joined as they are, so outDir() has to end with its own separator.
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
    // The error code is not looked at here: if the folder could not be made, writing the file
    // fails and reports it.
    if (const fs::path parent = fs::path(path).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
    if (image.empty() || !engine::savePng(image, path)) {
        m_error = "line " + std::to_string(command.line) + ": cannot write the shot " + visibleWord(path, 200);
        return false;
    }
    return true;
}

bool HeadlessSession::dump(const Command& command) {
    // Without a globals hook the dump gets an empty object in their place.
    const nlohmann::ordered_json state =
        dumpState(m_hooks.globals ? m_hooks.globals() : nlohmann::ordered_json::object());
    const std::string path = outPath(command.text);
    std::error_code ec;
    if (const fs::path parent = fs::path(path).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
    // The replace handler substitutes text that is not valid UTF-8; the library's default would
    // throw and end the run.
    const std::string text = state.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (!engine::writeFileAtomically(path, text)) {
        m_error = "line " + std::to_string(command.line) + ": cannot write the dump " + visibleWord(path, 200);
        return false;
    }
    return true;
}

// Returns false when a command fails, with the reason in m_error. A command cut short by
// interrupted() returns true, and run() then notices the stop itself.
bool HeadlessSession::execute(const Command& c) {
    engine::Director& director = engine::Director::instance();
    auto call = [](const std::function<void()>& fn) {
        if (fn) fn();
    };
    switch (c.kind) {
        case CommandKind::Frames:
            for (long i = 0; i < c.count && !interrupted(); ++i) step();
            return true;
        case CommandKind::Down: touch(engine::TouchPhase::Began, c.x, c.y); return true;
        case CommandKind::Move: touch(engine::TouchPhase::Moved, c.x, c.y); return true;
        case CommandKind::Up: touch(engine::TouchPhase::Ended, c.x, c.y); return true;
        case CommandKind::Cancel: touch(engine::TouchPhase::Cancelled, c.x, c.y); return true;
        // Both touches fall between the same two frames; no time passes while the finger is down.
        case CommandKind::Tap:
            touch(engine::TouchPhase::Began, c.x, c.y);
            touch(engine::TouchPhase::Ended, c.x, c.y);
            return true;
        case CommandKind::Drag:
            // A frame runs before each move. From x = 0 to 100 with a count of 4, the moves go to
            // 25, 50, 75 and 100, then one more frame runs before the finger lifts. A count of 0
            // skips the loop, and with it the division, leaving one frame between touch and
            // release.
            touch(engine::TouchPhase::Began, c.x, c.y);
            for (long i = 1; i <= c.count; ++i) {
                if (interrupted()) return true;
                step();
                const float t = static_cast<float>(i) / static_cast<float>(c.count);
                // The last move takes the end point as given, so rounding cannot leave the finger
                // slightly off it.
                const float x = i == c.count ? c.x2 : c.x + (c.x2 - c.x) * t;
                const float y = i == c.count ? c.y2 : c.y + (c.y2 - c.y) * t;
                touch(engine::TouchPhase::Moved, x, y);
            }
            step();
            touch(engine::TouchPhase::Ended, c.x2, c.y2);
            return true;
        case CommandKind::Back: director.dispatchBackKey(); return true;
        case CommandKind::Background: call(m_hooks.enterBackground); return true;
        case CommandKind::Foreground: call(m_hooks.enterForeground); return true;
        case CommandKind::GlLost: {
            engine::GlWindow& window = *m_host.window();
            if (!window.recreateContext()) {
                m_error = "line " + std::to_string(c.line) + ": the GL context could not be re-created";
                return false;
            }
            // The new context does not hold the last picture, so the next shot must draw the scene
            // again if no frame comes first.
            m_frameShown = false;
            if (m_hooks.rendererInit) m_hooks.rendererInit(window.pixelWidth(), window.pixelHeight());
            return true;
        }
        case CommandKind::Java: receiveJavaCall(m_hooks, c.text, c.argument); return true;
        case CommandKind::Shot: return shot(c);
        case CommandKind::Dump: return dump(c);
        case CommandKind::Quit: m_quit = true; return true;
    }
    return true;
}

// Returns 0 when the script ends or quits, 1 when a command or the trace fails, and 128 plus the
// signal number when stopped: SIGTERM, number 15, gives 143. A signal takes precedence over a
// trace failure.
int HeadlessSession::run(const Script& script) {
    for (const Command& command : script.commands) {
        if (interrupted()) break;
        if (!execute(command)) return 1;
        if (m_quit) break;
    }
    // Work the last command left off the frame (a photo being written) ends as it would in a
    // game left running: written, and handed on.
    engine::finishOffFrameWork();
    // Also what came during the last command: its trace lines, a signal.
    interrupted();
    if (m_stoppedBy != 0) return 128 + m_stoppedBy;
    return m_traceFailed ? 1 : 0;
}

// Returns 1 when the script cannot be read or the host or window cannot be set up, 2 when the
// script does not parse, and otherwise the session's status.
int runHeadless(const Options& options, const GameHooks& hooks) {
    std::string text;
    const std::string scriptName = options.script ? *options.script : "<stdin>";
    if (std::string why; !readScript(options.script, text, why)) {
        std::fprintf(stderr, "quimbletoft: cannot read the script %s: %s\n", scriptName.c_str(), why.c_str());
        return 1;
    }
    const ParseResult parsed = parseScript(text);
    if (parsed.error) {
        std::fprintf(stderr, "quimbletoft: %s: %s\n", scriptName.c_str(), parsed.error->message.c_str());
        return 2;
    }

    // Comes before the host is set up because SDL looks at the signal hint when its event handling
    // starts. The script has been read by then, so waiting on standard input is not covered by
    // these handlers.
    installStopSignals();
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
    if (const int signal = session.stoppedBy()) {
        std::fprintf(stderr, "quimbletoft: %s: stopped by %s at frame %llu\n", scriptName.c_str(), signalName(signal),
                     static_cast<unsigned long long>(engine::Director::instance().frameCount()));
    } else if (status != 0) {
        std::fprintf(stderr, "quimbletoft: %s: %s\n", scriptName.c_str(), session.error().c_str());
    }
    // The trace is closed and the temporary folder gone before the process ends.
    host.shutdown();
    if (const int signal = session.stoppedBy()) {
        // Ended by the signal after all, so that whoever started the run sees the usual status.
        std::signal(signal, SIG_DFL);
        // With the default action restored this ends the process, so anything that must happen
        // before the end belongs above it.
        std::raise(signal);
    }
    return status;
}

}  // namespace player
