// What every GL benchmark starts from: SDL's video, a hidden 1024 x 768 GL ES 2 window
// without vsync (so frames are timed, not waited for), and the process's CPU time, which
// counts the software renderer's threads too and stays steadier than wall time on a busy
// machine.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "engine/gl_window.h"
#include "engine/log.h"

namespace qt_bench {

// The hidden window; stops the program when there is none, since no figure would mean anything.
inline std::unique_ptr<engine::GlWindow> openHiddenGlWindow() {
    engine::setLogToStderr(false);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        std::exit(1);
    }
    engine::WindowSettings settings;
    settings.hidden = true;
    settings.vsync = false;
    settings.resizable = false;
    auto window = engine::GlWindow::create(settings);
    if (!window) {
        std::fprintf(stderr, "no GL ES 2 window: %s\n", SDL_GetError());
        std::exit(1);
    }
    return window;
}

// CPU time of the whole process so far, in milliseconds.
inline double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Reports the process's CPU time per iteration of the benchmark's loop as "processCpuMs".
class ProcessCpu {
public:
    explicit ProcessCpu(benchmark::State& state) : m_state(state), m_start(processCpuMs()) {}
    ~ProcessCpu() {
        if (m_state.iterations() > 0)
            m_state.counters["processCpuMs"] = (processCpuMs() - m_start) / static_cast<double>(m_state.iterations());
    }
    ProcessCpu(const ProcessCpu&) = delete;
    ProcessCpu& operator=(const ProcessCpu&) = delete;

private:
    benchmark::State& m_state;
    double m_start;
};

}  // namespace qt_bench
