// The parts of the desktop host shared by the window and the headless runner: the trace
// file, the asset and writable folders, the gallery, the Java stand-in and the audio
// backend, installed together and taken down together. The window adds the log file, a
// quiet terminal, the desktop notification of saved pictures and the letterboxed renderer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio_retry.h"
#include "engine/gl_window.h"
#include "gallery.h"
#include "game_hooks.h"
#include "letterbox.h"
#include "notify.h"
#include "options.h"
#include "player_log.h"
#include "run_folder.h"
#include "trace_writer.h"

namespace player {

class Host {
public:
    Host() = default;
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The game's side of --mute, given before install(): install() then starts the game with
    // sound off and keeps it silent until its sound is on again (sound_switch.h).
    void setGameSound(const GameHooks& hooks) {
        m_soundOn = hooks.soundOn;
        m_startWithSoundOff = hooks.startWithSoundOff;
    }
    // Warnings found before the log was open (the config files'), reported by install().
    void setEarlyWarnings(std::vector<std::string> warnings) { m_earlyWarnings = std::move(warnings); }
    // Installs everything but the window. On failure returns false with a message in error(),
    // and noDisplay() tells whether it was for want of a display.
    bool install(const Options& options, bool headless, std::function<void()> onLeaveApp);
    // Opens the GL window and gives the director a GL renderer.
    bool openWindow(const engine::WindowSettings& settings);
    // Takes everything down again, in an order that keeps the GL context alive while the
    // director lets go of its textures. Safe to call twice.
    void shutdown();

    // Real time passes in the window: without a sound device at the start, tries again when
    // a retry is due (audio_retry.h).
    void retryAudio(double seconds) {
        if (m_audioRetry) m_audioRetry->retry(seconds);
    }
    // The retrying sound of a window that found no device at the start; null otherwise.
    const AudioRetry* audioRetry() const { return m_audioRetry; }

    // Called after a shared picture or a photo was copied into the gallery (the window's
    // sign on screen); empty for none.
    void setPictureSavedSign(std::function<void()> sign) { m_pictureSavedSign = std::move(sign); }

    engine::GlWindow* window() { return m_window.get(); }
    // The window's letterboxing renderer (null headless, where the frame is the window).
    LetterboxRenderer* letterbox() { return m_letterbox; }
    bool noDisplay() const { return m_noDisplay; }
    // The window's log file (not open headless).
    const LogFile& logFile() const { return m_log; }
    Gallery* gallery() { return m_gallery.get(); }
    // The trace file's writer; null without --trace.
    const JsonLinesTraceWriter* trace() const { return m_trace.get(); }
    const std::string& error() const { return m_error; }
    // Folder where shots, dumps and screenshots go (with a trailing slash). Created when
    // installing if headless or given; the window's default folder waits for a screenshot.
    const std::string& outDir() const { return m_outDir; }

private:
    void installAudio(bool headless, bool muted);

    LogFile m_log;
    std::unique_ptr<JsonLinesTraceWriter> m_trace;
    std::unique_ptr<Notifier> m_notifier;
    LetterboxRenderer* m_letterbox = nullptr;  // owned by the director
    AudioRetry* m_audioRetry = nullptr;        // owned by the engine's audio
    std::function<void()> m_pictureSavedSign;
    std::function<bool()> m_soundOn;
    std::function<void()> m_startWithSoundOff;
    std::vector<std::string> m_earlyWarnings;
    std::unique_ptr<Gallery> m_gallery;
    std::unique_ptr<engine::GlWindow> m_window;
    RunFolder m_tempData;  // a fresh writable folder of a headless run, removed at the end
    std::string m_outDir;
    std::string m_error;
    bool m_installed = false;
    bool m_sdl = false;
    bool m_headless = false;
    bool m_noDisplay = false;
};

}  // namespace player
