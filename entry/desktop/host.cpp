#include "host.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/frame_keeping.h"
#include "engine/java.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/process_state.h"
#include "engine/trace.h"
#include "engine/user_defaults.h"
#include "install_paths.h"
#include "java_host.h"
#include "sound_switch.h"
#include "user_dirs.h"

namespace player {
namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// One retry of the sound device, quietly: SDL is asked first, so that a failed try writes
// no line of the mixer's nor of the sound library's, and the audio subsystem is shut again
// when it fails (left running, SDL would scan for sound cards every few seconds).
std::unique_ptr<engine::AudioEngine> openSoundDeviceQuietly() {
    QuietSoundLibrary quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec have{};
    std::unique_ptr<engine::AudioEngine> audio;
    if (const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_ANY_CHANGE)) {
        SDL_CloseAudioDevice(device);
        audio = engine::createMixerAudio();  // holds the subsystem itself
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return audio;
}

}  // namespace

Host::~Host() { shutdown(); }

bool Host::install(const Options& options, bool headless, std::function<void()> onLeaveApp) {
    std::error_code ec;
    engine::setAppIdentity({kOrganisation, kAppName});
    m_headless = headless;
    if (headless || options.outDir) {
        const std::string out = options.outDir.value_or(".");
        m_outDir = withSlash(out);
        fs::create_directories(m_outDir, ec);
        if (ec) {
            m_error = "cannot create the output folder " + out + ": " + ec.message();
            return false;
        }
    } else {
        m_outDir = defaultScreenshotFolder();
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
    } else {
        // The window belongs to the installed desktop entry (its name and icon in docks and
        // task bars); a name set by hand is kept.
        ::setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
        // Only a real display will do: SDL would otherwise fall back to drawing nowhere (its
        // offscreen driver) and the player would run invisibly. A driver chosen by hand in
        // SDL_VIDEODRIVER (kmsdrm on a console kiosk, offscreen in tests) is taken as it is.
        if (const char* driver = std::getenv("SDL_VIDEODRIVER"); !driver || !*driver) {
            auto isSet = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
            std::string drivers = isSet("DISPLAY") ? "x11" : "";
            if (isSet("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
            SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.empty() ? "x11" : drivers.c_str());
        }
        // The close button is a window event that the player answers itself; SDL's quit
        // event then only comes from a signal or the session ending.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // Full screen stays full screen when a notification takes the focus for a moment.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    }
    // A mouse click must not come back as a touch, nor a touch as a mouse click: each is
    // turned into a finger once, by the player.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        m_noDisplay = !headless;
        m_error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    m_sdl = true;
    m_installed = true;

    engine::TraceSink* sink = m_trace.get();
    if (!headless) {
        // The terminal keeps quiet: the game's lines go to the log file, warnings to both.
        engine::setLogToStderr(options.isVerbose());
        setWarningsToTerminal(!options.isVerbose());
        m_log.setNext(m_trace.get());
        sink = &m_log;
    }
    if (sink) engine::setTraceSink(sink);
    if (!headless && !m_log.open(defaultLogFile())) warn("%s", m_log.error().c_str());
    for (const std::string& warning : m_earlyWarnings) warn("%s", warning.c_str());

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
    if (const int removed = m_gallery->removeStaleCopies(); removed > 0) {
        engine::log("[desktop] removed %d unfinished copies that a stopped player left in the gallery %s", removed,
                    m_gallery->folder().c_str());
    }

    installAudio(headless, options.isMuted());

    JavaHostSettings java{m_gallery.get(), std::move(onLeaveApp), nullptr};
    if (!headless) {
        m_notifier = std::make_unique<Notifier>(sessionBusAddress());
        java.onSaved = [this](const GalleryResult& saved) {
            if (m_pictureSavedSign) m_pictureSavedSign();
            m_notifier->notify("Picture saved", fs::path(saved.savedPath).parent_path().string());
        };
    }
    registerJavaHost(java);
    return true;
}

void Host::installAudio(bool headless, bool muted) {
    std::unique_ptr<engine::AudioEngine> audio;
    if (headless) {
        audio = engine::createNullAudio();
    } else {
        // The sound library reports every sound card it does not find; that goes to the log.
        if (m_log.error().empty()) routeSoundLibraryMessages(&m_log);
        audio = engine::createMixerAudio();
        if (!audio) {
            warn("no audio device: playing silently until one is found");
            auto retrying = std::make_unique<AudioRetry>(engine::createNullAudio(), openSoundDeviceQuietly);
            m_audioRetry = retrying.get();
            audio = std::move(retrying);
        }
    }
    // Muted is not silent: the real backend stays, so the sound button can turn it on.
    if (muted && m_soundOn) audio = std::make_unique<SoundSwitchAudio>(std::move(audio), m_soundOn);
    engine::setAudio(std::move(audio));
    if (muted && m_startWithSoundOff) m_startWithSoundOff();
}

bool Host::openWindow(const engine::WindowSettings& settings) {
    m_window = engine::GlWindow::create(settings);
    if (!m_window) {
        m_error = std::string("cannot open a GL ES 2 window: ") + SDL_GetError();
        return false;
    }
    // The game attaches the view (the frame size) itself at its first renderer initialisation;
    // that is how it tells the first start from a re-created context.
    std::unique_ptr<engine::Renderer> renderer = engine::createGlesRenderer();
    if (!m_headless) {
        auto boxed = std::make_unique<LetterboxRenderer>(std::move(renderer));
        m_letterbox = boxed.get();
        renderer = std::move(boxed);
    }
    engine::Director::instance().setRenderer(std::move(renderer));
    // Redraw only what changed into the window's own buffer where its EGL surface allows it
    // (SDL's GLX windows do not say: the off-screen copy; the headless runner picks its own).
    engine::Director::instance().setFrameKeeping(engine::chooseFrameKeeping(engine::currentEglSurface()));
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
    m_letterbox = nullptr;
    m_window.reset();
    engine::clearJavaHandlers();
    engine::setMessageBoxPresenter(nullptr);
    engine::setQuestionPresenter(nullptr);
    m_audioRetry = nullptr;
    engine::setAudio(engine::createNullAudio());
    m_notifier.reset();  // waits for a notification still on its way
    routeSoundLibraryMessages(nullptr);
    engine::setLogToStderr(true);
    setWarningsToTerminal(false);
    if (m_sdl) SDL_Quit();
    m_sdl = false;
    m_tempData.remove();
}

}  // namespace player
