// The parts of the desktop host shared by the window and the headless runner: the trace
// file, the asset and writable folders, the gallery, the Java stand-in and the audio
// backend, installed together and taken down together.
#pragma once

#include <memory>
#include <string>

#include "engine/gl_window.h"
#include "gallery.h"
#include "game_hooks.h"
#include "options.h"
#include "run_folder.h"
#include "trace_writer.h"

namespace player {

class Host {
public:
    Host() = default;
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Installs everything but the window. On failure returns false with a message in error().
    bool install(const Options& options, bool headless, std::function<void()> onLeaveApp);
    // Opens the GL window and gives the director a GL renderer.
    bool openWindow(const engine::WindowSettings& settings);
    // Takes everything down again, in an order that keeps the GL context alive while the
    // director lets go of its textures. Safe to call twice.
    void shutdown();

    engine::GlWindow* window() { return m_window.get(); }
    Gallery* gallery() { return m_gallery.get(); }
    // The trace file's writer; null without --trace.
    const JsonLinesTraceWriter* trace() const { return m_trace.get(); }
    const std::string& error() const { return m_error; }
    // Folder where shots and dumps go (created when installing).
    const std::string& outDir() const { return m_outDir; }

private:
    std::unique_ptr<JsonLinesTraceWriter> m_trace;
    std::unique_ptr<Gallery> m_gallery;
    std::unique_ptr<engine::GlWindow> m_window;
    RunFolder m_tempData;  // a fresh writable folder of a headless run, removed at the end
    std::string m_outDir;
    std::string m_error;
    bool m_installed = false;
    bool m_sdl = false;
};

}  // namespace player
