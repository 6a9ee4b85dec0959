#include "host.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/java.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/trace.h"
#include "engine/user_defaults.h"
#include "java_host.h"

namespace player {
namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

Host::~Host() { shutdown(); }

bool Host::install(const Options& options, bool headless, std::function<void()> onLeaveApp) {
    std::error_code ec;
    m_outDir = withSlash(options.outDir);
    fs::create_directories(m_outDir, ec);
    if (ec) {
        m_error = "cannot create the output folder " + options.outDir + ": " + ec.message();
        return false;
    }
    if (options.trace) {
        if (const fs::path parent = fs::path(*options.trace).parent_path(); !parent.empty()) {
            fs::create_directories(parent, ec);
        }
        m_trace = std::make_unique<JsonLinesTraceWriter>(*options.trace);
        if (!m_trace->isOpen()) {
            m_error = "cannot write the trace file " + *options.trace;
            m_trace.reset();
            return false;
        }
    }

    if (headless) {
        // No display needed: SDL makes the GL ES context through EGL on Mesa's software renderer.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    // A mouse click must not come back as a touch, nor a touch as a mouse click: each is
    // turned into a finger once, by the player.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        m_error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    m_sdl = true;
    m_installed = true;
    if (m_trace) engine::setTraceSink(m_trace.get());

    engine::setAssetRoot(withSlash(options.assetDir));
    std::string data;
    if (options.dataDir) {
        data = *options.dataDir;
    } else if (headless) {
        // The folders of killed runs go first; they are never reused.
        removeStaleRunFolders(runFolderParent());
        if (!m_tempData.create(runFolderParent())) {
            m_error = std::string("cannot make a temporary writable folder: ") + std::strerror(errno);
            return false;
        }
        data = m_tempData.path();
    }
    if (!data.empty()) {
        fs::create_directories(data, ec);
        if (ec || !fs::is_directory(data)) {
            m_error = "cannot use " + data + " as the data folder: " + (ec ? ec.message() : "not a folder");
            return false;
        }
        engine::setWritablePath(withSlash(data));
    }
    engine::UserDefaults::instance().reload();

    std::string galleryDir;
    if (options.galleryDir) {
        galleryDir = *options.galleryDir;
    } else if (headless) {
        galleryDir = m_outDir + "gallery/";
    } else {
        galleryDir = defaultGalleryFolder();
    }
    m_gallery = std::make_unique<Gallery>(galleryDir, headless ? virtualNow : localNow);

    if (headless || options.mute) {
        engine::setAudio(engine::createNullAudio());
    } else {
        std::unique_ptr<engine::AudioEngine> mixer;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) mixer = engine::createMixerAudio();
        if (!mixer) {
            engine::logLine("[desktop] no audio device: playing silently");
            mixer = engine::createNullAudio();
        }
        engine::setAudio(std::move(mixer));
    }

    registerJavaHost(JavaHostSettings{m_gallery.get(), std::move(onLeaveApp)});
    return true;
}

bool Host::openWindow(const engine::WindowSettings& settings) {
    m_window = engine::GlWindow::create(settings);
    if (!m_window) {
        m_error = std::string("cannot open a GL ES 2 window: ") + SDL_GetError();
        return false;
    }
    // The game attaches the view (the frame size) itself at its first renderer initialisation;
    // that is how it tells the first start from a re-created context.
    engine::Director::instance().setRenderer(engine::createGlesRenderer());
    return true;
}

void Host::shutdown() {
    if (!m_installed) return;
    m_installed = false;
    // The trace ends with the last frame: what taking the scene down reports is not part of it.
    engine::setTraceSink(nullptr);
    m_trace.reset();
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.setRenderer(nullptr);
    m_window.reset();
    engine::clearJavaHandlers();
    engine::setMessageBoxPresenter(nullptr);
    engine::setAudio(engine::createNullAudio());
    if (m_sdl) SDL_Quit();
    m_sdl = false;
    m_tempData.remove();
}

}  // namespace player
