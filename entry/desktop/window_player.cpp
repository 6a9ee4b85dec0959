/*
 * Runs the game in an SDL window. runWindow sets up the host and the dialogs, then a WindowPlayer
 * places and shows the window and loops: waiting events go through handleEvent, then frame
 * advances the game, draws and swaps. Mouse and finger input is turned into touches in the
 * letterbox's coordinates, so updateLayout must have set m_box before a point is mapped.
 * m_background holds back frames and new touches, and m_quit ends the loop.
 */
#include "window_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/image.h"
#include "engine/log.h"
#include "gallery.h"
#include "install_paths.h"
#include "player_log.h"
#include "question_focus.h"

namespace player {

namespace {

constexpr const char* kNoDisplay = "no display found: run it from a desktop session, or use --headless";

// Whether anything says where a window could go: an X or Wayland display, or a video driver
// chosen by hand (SDL_VIDEODRIVER, for example kmsdrm on a console kiosk).
bool displayConfigured() {
    // A variable that is set but empty counts as not set.
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = std::getenv(name); value && *value) return true;
    }
    return false;
}

bool isParentCombination(const SDL_Keysym& key) {
    return key.sym == SDLK_q && (key.mod & KMOD_CTRL) && (key.mod & KMOD_ALT);
}

// Looks at the released key alone: letting go of Q, or of Ctrl or Alt on either side, breaks the
// hold.
bool endsParentCombination(SDL_Keycode sym) {
    return sym == SDLK_q || sym == SDLK_LCTRL || sym == SDLK_RCTRL || sym == SDLK_LALT || sym == SDLK_RALT;
}

void setWindowIcon(SDL_Window* window) {
    const std::string file = windowIconFile();
    if (file.empty()) return;
    engine::Image icon = engine::loadPng(file);
    if (icon.empty()) return;
    // The surface borrows the pixels of `icon` instead of copying them, so the image must outlive
    // it. A row is width * 4 bytes, one byte for each of R, G, B and A.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

// requestQuit relies on the button order: index 0 means quit. The final 1 makes "Keep playing" the
// default, which is also the answer when the box is closed or Escape is pressed.
engine::Question quitQuestion() {
    return {"Do you want to stop playing?", "Quit Quimbletoft?", {"Quit", "Keep playing"}, 1};
}

// The callback given to the host captures this object, so the host must outlive the player, and
// the destructor takes the callback back.
WindowPlayer::WindowPlayer(Host& host, GameHooks hooks, WindowMode mode)
    : m_host(host), m_hooks(std::move(hooks)), m_mode(std::move(mode)), m_fullScreen(host.window()->sdlWindow()) {
    m_host.setPictureSavedSign([this] { flash(); });
}

WindowPlayer::~WindowPlayer() { m_host.setPictureSavedSign(nullptr); }

void WindowPlayer::flash() { m_flashLeft = kFlashSeconds; }

// Draws four white bands along the inside edge of the game's picture, over the finished frame. The
// strength stays at 1 until 60% of the time is left, then falls evenly: with 30% left it is 0.5,
// an alpha of about 128.
void WindowPlayer::drawFlash(double elapsed) {
    if (m_flashLeft <= 0) return;
    // Bright at once and for a moment, then fading out: a camera's flash on the picture's
    // edge, as thick as a finger's tip is on a small screen.
    const double strength = std::min(1.0, m_flashLeft / (kFlashSeconds * 0.6));
    m_flashLeft -= elapsed;
    // A picture whose shorter side is 960 pixels gets bands of 30; below 192 the minimum of 6
    // applies.
    const float band = std::max(6.0f, static_cast<float>(std::min(m_box.width, m_box.height)) / 32.0f);
    const float left = static_cast<float>(m_box.x);
    const float right = left + static_cast<float>(m_box.width);
    // m_box.y counts down from the window's top, but the quads need y up. With a window height of
    // 1000, a box at y 20 and 900 high has its bottom at 80.
    const float bottom = static_cast<float>(m_windowHeight - m_box.y - m_box.height);  // window pixels, y up
    const float top = bottom + static_cast<float>(m_box.height);
    const auto alpha = static_cast<uint8_t>(std::lround(std::clamp(strength, 0.0, 1.0) * 255.0));
    std::vector<engine::Vertex> quads;
    auto quad = [&](float x0, float y0, float x1, float y1) {
        for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
            engine::Vertex v;
            v.x = x;
            v.y = y;
            v.a = alpha;
            quads.push_back(v);
        }
    };
    quad(left, top - band, right, top);                    // top
    quad(left, bottom, right, bottom + band);              // bottom
    // The side bands stop short of the top and bottom ones. If they overlapped, the
    // half-transparent corners would be blended twice and look brighter.
    quad(left, bottom + band, left + band, top - band);    // left
    quad(right - band, bottom + band, right, top - band);  // right
    engine::Renderer& renderer = engine::Director::instance().renderer();
    renderer.setProjection(static_cast<float>(m_windowWidth), static_cast<float>(m_windowHeight));
    renderer.drawQuads(nullptr, quads, {engine::BlendFactor::SrcAlpha, engine::BlendFactor::OneMinusSrcAlpha});
    renderer.endFrame();
}

// Must run once before run(). The window is still hidden on entry, so its first placement is not
// seen as a jump. The layout is computed before rendererInit, which is given the size of m_box.
void WindowPlayer::start() {
    SDL_Window* window = m_host.window()->sdlWindow();
    // Placed before full screen, so that leaving full screen finds a window that fits.
    if (m_mode.fitDisplay) placeOnDisplay({});
    if (m_mode.kiosk || m_mode.fullscreen) setFullscreen(true);
    SDL_ShowWindow(window);
    // The frame can only be measured on a shown window, so this second fitting comes after
    // SDL_ShowWindow.
    if (m_mode.fitDisplay && !m_fullScreen.isOn()) fitFrame();
    if (m_mode.kiosk) {
        grabInput(true);
        // Covers touch screens already known at the start; others are noticed at their first
        // finger press.
        for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
            noteTouchDevice(SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)));
    }
    updateLayout();
    if (m_hooks.rendererInit) m_hooks.rendererInit(m_box.width, m_box.height);
}

// Called from start() with no frame, and again from fitFrame() when the measured frame does not
// fit. Both calls read the remembered place anew, and placeWindow drops it if it no longer fits
// with the frame.
void WindowPlayer::placeOnDisplay(const FrameExtents& frame) {
    SDL_Window* window = m_host.window()->sdlWindow();
    // Taken on the first call only. The window is resized below, so a second call would mistake
    // the enlarged size for the design's.
    if (m_design.width <= 0) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);  // the size the window was made with: the design's
        m_design = {static_cast<float>(w), static_cast<float>(h)};
    }
    std::optional<ScreenRect> remembered;
    if (!m_mode.placeFile.empty()) remembered = readWindowPlace(m_mode.placeFile);
    int display = -1;
    // Picks the display that holds the remembered rectangle. Without one, or when SDL returns a
    // negative index, the window's present display is used, and display 0 if that is unknown too.
    if (remembered) {
        const SDL_Rect r{remembered->x, remembered->y, remembered->width, remembered->height};
        display = SDL_GetRectDisplayIndex(&r);
    }
    if (display < 0) display = std::max(0, SDL_GetWindowDisplayIndex(window));
    // The work area without panels where the window manager tells it, else the whole screen.
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0) {
        if (SDL_GetDisplayBounds(display, &area) != 0) return;
    }
    m_usable = {area.x, area.y, area.w, area.h};
    const ScreenRect place = placeWindow(m_usable, frame, m_design, remembered);
    SDL_SetWindowSize(window, place.width, place.height);
    SDL_SetWindowPosition(window, place.x, place.y);
    engine::log("[desktop] window %dx%d at %d,%d on a usable area of %dx%d at %d,%d%s", place.width, place.height,
                place.x, place.y, area.w, area.h, area.x, area.y,
                remembered && place == *remembered ? " (as last time)" : "");
}

void WindowPlayer::fitFrame() {
    SDL_Window* window = m_host.window()->sdlWindow();
    if (!hasWindowManager(window)) return;
    // The window manager tells its frame's size once the window is on screen.
    FrameExtents frame;
    // Waits at most 50 times 10 ms, half a second. Borders that are all 0 are taken as not yet
    // known, so a window that really has none waits the full time and goes on with zeros.
    for (int i = 0; i < 50; ++i) {
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) == 0 &&
            (frame.top > 0 || frame.left > 0 || frame.bottom > 0 || frame.right > 0))
            break;
        SDL_Delay(10);
    }
    ScreenRect now;
    SDL_GetWindowPosition(window, &now.x, &now.y);
    SDL_GetWindowSize(window, &now.width, &now.height);
    const ScreenRect outside{now.x - frame.left, now.y - frame.top, now.width + frame.left + frame.right,
                             now.height + frame.top + frame.bottom};
    // Moves the window only if some part of it with its frame lies outside the usable area; a
    // window that fits stays where it is.
    if (!m_usable.contains(outside)) placeOnDisplay(frame);
}

// Called after the loop has ended but before the host shuts down, as it needs the live window.
// Nothing is written in kiosk mode or while full screen, minimized or maximized, because that
// rectangle is not the place of a normal window.
void WindowPlayer::rememberPlace() {
    if (m_mode.placeFile.empty() || m_mode.kiosk || m_fullScreen.isOn()) return;
    SDL_Window* window = m_host.window()->sdlWindow();
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
    ScreenRect place;
    SDL_GetWindowPosition(window, &place.x, &place.y);
    SDL_GetWindowSize(window, &place.width, &place.height);
    if (!writeWindowPlace(m_mode.placeFile, place))
        warn("cannot keep the window's place in %s", m_mode.placeFile.c_str());
}

// Brings m_box, the letterbox renderer and the Director's frame size in line with the window's
// pixel size. It returns early when the size is unchanged, so it is cheap enough to call on each
// frame and before a press is mapped.
void WindowPlayer::updateLayout() {
    const engine::GlWindow& window = *m_host.window();
    const int width = window.pixelWidth();
    const int height = window.pixelHeight();
    if (width == m_windowWidth && height == m_windowHeight) return;
    m_windowWidth = width;
    m_windowHeight = height;
    engine::Director& director = engine::Director::instance();
    m_box = fitLetterbox(width, height, director.winSize());
    if (LetterboxRenderer* renderer = m_host.letterbox()) renderer->setWindowSize(width, height);
    // Before the game's first start its renderer initialisation attaches the view itself.
    if (director.hasView()) director.setFrameSize({static_cast<float>(m_box.width), static_cast<float>(m_box.height)});
}

void WindowPlayer::setFullscreen(bool on) {
    m_fullScreen.set(on);
    updateLayout();
}

void WindowPlayer::grabInput(bool on) {
    SDL_Window* window = m_host.window()->sdlWindow();
    SDL_SetWindowKeyboardGrab(window, on ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowMouseGrab(window, on ? SDL_TRUE : SDL_FALSE);
}

// Hides the pointer once, in kiosk mode, as soon as a direct touch device is seen. Indirect
// devices such as trackpads keep it, since they need a visible pointer.
void WindowPlayer::noteTouchDevice(SDL_TouchDeviceType type) {
    if (!m_mode.kiosk || m_cursorHidden || type != SDL_TOUCH_DEVICE_DIRECT) return;
    SDL_ShowCursor(SDL_DISABLE);
    m_cursorHidden = true;
}

// For a window of 800 units drawn with 1600 pixels the factor is 2, so a mouse x of 100 becomes
// 200. A reported size of 0 gives the factor 1 instead of a division by zero.
engine::Vec2 WindowPlayer::mouseToWindowPixels(int x, int y) const {
    // Mouse positions are in window units; the drawable may have more pixels (high density).
    SDL_Window* w = m_host.window()->sdlWindow();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    const float sx = ww > 0 ? static_cast<float>(m_windowWidth) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(m_windowHeight) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

// SDL gives finger positions as fractions of the window, from 0 to 1, so no unit size is needed
// here.
engine::Vec2 WindowPlayer::fingerToWindowPixels(float x, float y) const {
    return {x * static_cast<float>(m_windowWidth), y * static_cast<float>(m_windowHeight)};
}

// Maps SDL's pair of device and finger to a small touch id. Only a press creates one; a move or
// release of an unknown finger gets -1 and is dropped by the caller. Ids are not reused, since
// m_nextFinger only counts up.
int WindowPlayer::fingerId(SDL_TouchID touch, SDL_FingerID finger, bool create) {
    const auto key = std::make_pair(touch, finger);
    if (auto it = m_fingers.find(key); it != m_fingers.end()) return it->second;
    if (!create) return -1;
    const int id = m_nextFinger++;
    m_fingers[key] = id;
    return id;
}

// Ends each touch the game believes is down, at its last known point. Clearing the maps also means
// that later moves and releases of those fingers, or of the mouse button, find nothing and are
// ignored.
void WindowPlayer::cancelHeldTouches() {
    engine::Director& director = engine::Director::instance();
    for (const auto& [id, point] : m_lastPoint) director.queueTouch(engine::TouchPhase::Cancelled, id, point);
    m_lastPoint.clear();
    m_fingers.clear();
    m_mouseDown = false;
}

// Losing focus and being minimized can both be reported for one change; the check on m_background
// makes the hook run once. The parent's key hold is dropped because the key releases may go to
// another window.
void WindowPlayer::goBackground() {
    if (m_background) return;
    m_background = true;
    m_parentKeysHeld.reset();
    cancelHeldTouches();
    if (m_hooks.enterBackground) m_hooks.enterBackground();
}

void WindowPlayer::goForeground() {
    if (!m_background) return;
    // A minimized window stays in the background, whatever event led here.
    if (SDL_GetWindowFlags(m_host.window()->sdlWindow()) & SDL_WINDOW_MINIMIZED) return;
    m_background = false;
    if (m_hooks.enterForeground) m_hooks.enterForeground();
}

// Returns whether the game should end, and keeps the answer in m_quit too, because the leave
// callback in runWindow ignores the result. In kiosk mode only the parent's keys get as far as the
// question.
bool WindowPlayer::requestQuit(QuitRequest why) {
    if (m_mode.kiosk && why != QuitRequest::ParentKeys) {
        engine::logLine(why == QuitRequest::BackKey ? "[desktop] kiosk mode: the back key does not leave the game"
                                                    : "[desktop] kiosk mode: closing the window is refused");
        return false;
    }
    // The box takes the pointer and the keyboard until it is answered: a finger held now will
    // never come up in the game.
    cancelHeldTouches();
    // With the keyboard and mouse still grabbed by the game's window, the question could not be
    // answered. The grab is taken again once it is closed.
    if (m_mode.kiosk) grabInput(false);
    const engine::Question question = quitQuestion();
    std::optional<size_t> answer;
    {
        // The inner scope ends the focus helper as soon as the answer is in, before leftover input
        // is thrown away and the grab returns.
        QuestionFocus focus(m_host.window()->sdlWindow());
        answer = engine::ask(question);
    }
    forgetInputWhileAsked();
    if (m_mode.kiosk) grabInput(true);
    if (answer) {
        // Index 0 is the "Quit" button of quitQuestion().
        m_quit = *answer == 0;
    } else {
        // Nobody could be asked. The back key then keeps playing, as its default answer does;
        // a window closed by hand or the parent's keys must still be able to end the game.
        m_quit = why != QuitRequest::BackKey;
        warn("cannot ask whether to quit; %s", m_quit ? "quitting" : "playing on");
    }
    engine::log("[desktop] asked whether to quit: %s",
                answer ? question.buttons[*answer].c_str() : (m_quit ? "no answer, quitting" : "no answer"));
    return m_quit;
}

void WindowPlayer::forgetInputWhileAsked() {
    // Keys, clicks and touches that reached the game's window while the question was open
    // (an impatient child's Escapes) were meant for the question, or for nobody.
    SDL_PumpEvents();
    // The ranges follow SDL's numbering, so they take in the key, button and finger releases lying
    // between the named types. Window events are left in the queue, so a resize or focus change is
    // still handled.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEWHEEL);
    SDL_FlushEvents(SDL_FINGERDOWN, SDL_FINGERMOTION);
    // The release that would have ended the hold may just have been flushed; left running, the
    // timer could bring the question up again.
    m_parentKeysHeld.reset();
    // Without a window manager the keyboard went with the question: the game takes it back.
    SDL_Window* window = m_host.window()->sdlWindow();
    if (!hasWindowManager(window)) {
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
    }
}

// Only chooses the path; frame() reads the picture and writes the file after the next drawing.
// Returns "" when the folder cannot be made. A second request before that frame replaces the
// first.
std::string WindowPlayer::requestScreenshot() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(m_host.outDir(), ec);
    if (ec) {
        warn("cannot make the screenshot folder %s: %s", m_host.outDir().c_str(), ec.message().c_str());
        return {};
    }
    const std::tm now = localNow();
    // Counts up until a name is free, so an existing picture is not overwritten.
    for (int n = 1;; ++n) {
        std::string name = galleryFileName(now, n, ".png");
        // Swaps the gallery's name prefix for the screenshot one; this counts on galleryFileName
        // starting with exactly that word.
        name.replace(0, std::string("Quimbletoft").size(), "quimbletoft-screenshot");
        const std::string path = m_host.outDir() + name;
        if (!fs::exists(path)) {
            m_pendingScreenshot = path;
            return path;
        }
    }
}

void WindowPlayer::handleKey(const SDL_KeyboardEvent& key, bool down) {
    if (!down) {
        if (endsParentCombination(key.keysym.sym)) m_parentKeysHeld.reset();
        return;
    }
    // A held key sends repeated presses. Each would set the parent's timer back to 0, and it would
    // never reach kParentKeysSeconds.
    if (key.repeat) return;
    if (isParentCombination(key.keysym)) {
        m_parentKeysHeld = 0.0;
        return;
    }
    switch (key.keysym.sym) {
        case SDLK_ESCAPE:
        // The back key is queued for the Director and does not quit from here; the question comes
        // up if the leave callback is called.
        case SDLK_AC_BACK: engine::Director::instance().queueBackKey(); break;
        case SDLK_F11:
            if (!m_mode.kiosk) setFullscreen(!m_fullScreen.isOn());
            break;
        case SDLK_F12: requestScreenshot(); break;
        default: break;
    }
}

// Returns false when the loop must end. Presses need the foreground and a point inside the
// picture; moves and releases are followed only for a press that was accepted.
bool WindowPlayer::handleEvent(const SDL_Event& e) {
    engine::Director& director = engine::Director::instance();
    switch (e.type) {
        case SDL_QUIT:
            // Not the close button (that is a window event): a signal, or the system
            // ending the session. Nobody is there to ask.
            return false;
        case SDL_APP_WILLENTERBACKGROUND: goBackground(); break;
        case SDL_APP_DIDENTERFOREGROUND: goForeground(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    if (requestQuit(QuitRequest::CloseButton)) return false;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: updateLayout(); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_HIDDEN: goBackground(); break;
                case SDL_WINDOWEVENT_SHOWN:
                    // The full-screen state is told first, since it may change the size that
                    // updateLayout then reads.
                    m_fullScreen.windowShown();
                    updateLayout();
                    goForeground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_MAXIMIZED: goForeground(); break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN: {
            // SDL also reports fingers as a mouse with the id SDL_TOUCH_MOUSEID; without this test
            // one finger would touch twice. A second button pressed during a drag is ignored as
            // well.
            if (e.button.which == SDL_TOUCH_MOUSEID || m_mouseDown || m_background) break;
            updateLayout();
            const engine::Vec2 point = m_box.toFrame(mouseToWindowPixels(e.button.x, e.button.y));
            if (!m_box.contains(point)) break;  // on a bar: not a touch on the game
            m_mouseDown = true;
            m_mouseButton = e.button.button;
            m_lastPoint[0] = point;
            director.queueTouch(engine::TouchPhase::Began, 0, point);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
            // A drag that leaves the picture is held at its edge, so the game gets no point
            // outside its frame.
            m_lastPoint[0] = m_box.clamp(m_box.toFrame(mouseToWindowPixels(e.motion.x, e.motion.y)));
            director.queueTouch(engine::TouchPhase::Moved, 0, m_lastPoint[0]);
            break;
        case SDL_MOUSEBUTTONUP:
            // Only the button that began the touch ends it.
            if (e.button.which == SDL_TOUCH_MOUSEID || !m_mouseDown || e.button.button != m_mouseButton) break;
            m_mouseDown = false;
            m_lastPoint.erase(0);
            director.queueTouch(engine::TouchPhase::Ended, 0,
                                m_box.clamp(m_box.toFrame(mouseToWindowPixels(e.button.x, e.button.y))));
            break;
        case SDL_FINGERDOWN: {
            noteTouchDevice(SDL_GetTouchDeviceType(e.tfinger.touchId));
            if (m_background) break;
            updateLayout();
            const engine::Vec2 point = m_box.toFrame(fingerToWindowPixels(e.tfinger.x, e.tfinger.y));
            // A finger that lands on a bar gets no id, so sliding it into the picture later does
            // not start a touch.
            if (!m_box.contains(point)) break;
            const int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, true);
            m_lastPoint[id] = point;
            director.queueTouch(engine::TouchPhase::Began, id, point);
            break;
        }
        case SDL_FINGERMOTION: {
            const int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, false);
            if (id < 0) break;
            m_lastPoint[id] = m_box.clamp(m_box.toFrame(fingerToWindowPixels(e.tfinger.x, e.tfinger.y)));
            director.queueTouch(engine::TouchPhase::Moved, id, m_lastPoint[id]);
            break;
        }
        case SDL_FINGERUP: {
            const int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, false);
            if (id < 0) break;
            m_fingers.erase({e.tfinger.touchId, e.tfinger.fingerId});
            m_lastPoint.erase(id);
            director.queueTouch(engine::TouchPhase::Ended, id,
                                m_box.clamp(m_box.toFrame(fingerToWindowPixels(e.tfinger.x, e.tfinger.y))));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(e.key, e.type == SDL_KEYDOWN); break;
        default: break;
    }
    // Also ends the loop when the question was answered during an earlier call.
    return !m_quit;
}

// One turn of the game: key hold, layout, sound, game logic and drawing, then a waiting
// screenshot, the flash and the swap. `elapsed` is real time in seconds; only the sound and the
// game get the capped value.
void WindowPlayer::frame(double elapsed) {
    m_host.retryAudio(elapsed);
    if (m_background) return;
    // A slow frame (a machine under load, a dialog that was up) moves the game on by at most
    // kMaxFrameSeconds; the parent's keys are timed in real time all the same.
    const double dt = std::min(kMaxFrameSeconds, elapsed);
    if (m_parentKeysHeld) {
        *m_parentKeysHeld += elapsed;
        if (*m_parentKeysHeld >= kParentKeysSeconds) {
            // Cleared before asking, so one long hold asks once.
            m_parentKeysHeld.reset();
            if (requestQuit(QuitRequest::ParentKeys)) return;
        }
    }
    updateLayout();
    engine::audio().advance(dt);
    engine::Director& director = engine::Director::instance();
    director.mainLoop(dt);
    if (!m_pendingScreenshot.empty()) {
        // Read after the game has drawn but before the flash and the swap, so the saved picture
        // has no flash on it and the frame is still in the back buffer.
        engine::Image image = director.renderer().readFramebuffer(m_box.width, m_box.height);
        // Byte 3 of each four is alpha; 255 makes the file opaque whatever blending left there.
        for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
        if (engine::savePng(image, m_pendingScreenshot)) {
            m_lastScreenshot = m_pendingScreenshot;
            flash();
            engine::log("[desktop] screenshot saved to %s", m_pendingScreenshot.c_str());
        } else {
            warn("could not save the screenshot %s", m_pendingScreenshot.c_str());
        }
        // Cleared after a failure as well, otherwise the save would be tried again on every frame.
        m_pendingScreenshot.clear();
    }
    drawFlash(elapsed);
    m_host.window()->swap();
}

// Handles all waiting events before each frame and leaves as soon as handleEvent returns false or
// m_quit is set.
int WindowPlayer::run() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!m_quit) {
        SDL_Event event;
        if (m_background) {
            // The frame loop is stopped: sleep until something happens.
            if (SDL_WaitEventTimeout(&event, 100) && !handleEvent(event)) return 0;
            // Starts the clock afresh, so time spent asleep in the background does not count as
            // game time on return.
            last = SDL_GetPerformanceCounter();
        }
        while (SDL_PollEvent(&event)) {
            if (!handleEvent(event)) return 0;
        }
        const Uint64 start = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(start - last) / frequency;
        last = start;
        frame(elapsed);
        // Vsync paces the loop where the driver has it; otherwise sleep out the frame.
        const double interval = engine::Director::instance().animationInterval();
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        // With an interval of 1/60 s and 4 ms spent, 12.67 ms remain and the cast makes it a 12 ms
        // sleep.
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
    }
    return 0;
}

// Returns 2 when there is no display, 1 when the host or its window cannot be set up, and
// otherwise the status of run(). Calls depend on order: install, open the window, set the dialogs,
// then create and start the player.
int runWindow(const Options& options, const GameHooks& hooks, const std::vector<std::string>& warnings) {
    if (!displayConfigured()) {
        std::fprintf(stderr, "quimbletoft: %s\n", kNoDisplay);
        return 2;
    }
    Host host;
    // The leave callback is handed over before a player exists. It captures this pointer by
    // reference, so it does nothing until the pointer is set below, and nothing again once it is
    // cleared before shutdown.
    WindowPlayer* player = nullptr;
    auto leave = [&player] {
        // The desktop form of leaving the app, asked first.
        if (player) player->requestQuit(QuitRequest::BackKey);
    };
    engine::WindowSettings settings;
    settings.hidden = true;  // shown once it has its final place and size
    host.setGameSound(hooks);
    host.setEarlyWarnings(warnings);
    if (!host.install(options, false, leave)) {
        if (host.noDisplay()) {
            std::fprintf(stderr, "quimbletoft: %s (%s)\n", kNoDisplay, host.error().c_str());
            return 2;
        }
        std::fprintf(stderr, "quimbletoft: %s\n", host.error().c_str());
        return 1;
    }
    if (!host.openWindow(settings)) {
        std::fprintf(stderr, "quimbletoft: %s\n", host.error().c_str());
        return 1;
    }
    SDL_Window* sdlWindow = host.window()->sdlWindow();
    setWindowIcon(sdlWindow);
    engine::setMessageBoxPresenter([sdlWindow](const std::string& message, const std::string& title) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), sdlWindow);
    });
    // Each button's id is its index in q.buttons, so SDL's answer can be returned directly. The
    // texts are borrowed from `q`, which lives until the box has closed. An SDL failure gives no
    // answer, and requestQuit then decides by the reason for asking.
    engine::setQuestionPresenter([sdlWindow](const engine::Question& q) -> std::optional<size_t> {
        std::vector<SDL_MessageBoxButtonData> buttons;
        for (size_t i = 0; i < q.buttons.size(); ++i) {
            Uint32 flags = 0;
            // Return and Escape both choose the default button.
            if (i == q.defaultButton)
                flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            buttons.push_back({flags, static_cast<int>(i), q.buttons[i].c_str()});
        }
        const SDL_MessageBoxData data{
            SDL_MESSAGEBOX_INFORMATION,       sdlWindow,      q.title.c_str(), q.message.c_str(),
            static_cast<int>(buttons.size()), buttons.data(), nullptr};
        int chosen = -1;
        if (SDL_ShowMessageBox(&data, &chosen) != 0) return std::nullopt;
        // Closing the box itself is the default answer.
        return chosen < 0 ? q.defaultButton : static_cast<size_t>(chosen);
    });
    WindowMode mode;
    mode.kiosk = options.isKiosk();
    mode.fullscreen = options.fullscreen.value_or(false);
    // options.fullscreen may be unset, and an unset value is not equal to false, so the warning
    // comes only when windowed mode was asked for explicitly.
    if (mode.kiosk && options.fullscreen == false) warn("--windowed is ignored in kiosk mode");
    mode.fitDisplay = true;
    mode.placeFile = defaultWindowPlaceFile();
    WindowPlayer windowPlayer(host, hooks, mode);
    player = &windowPlayer;
    windowPlayer.start();
    const int status = windowPlayer.run();
    // Needs the window, so it must come before host.shutdown().
    windowPlayer.rememberPlace();
    player = nullptr;
    host.shutdown();
    return status;
}

}  // namespace player
