// Costs of the headless runner:
//   a dump of the user defaults with 1,000 to 80,000 keys (the time must grow with the count,
//   not its square);
//   the real game on an offscreen window of 1024 x 768, played from the main menu through the
//   settings panel and page turns to the pet selection and back, for 600 and 6,000 frames. The
//   counters give the memory after start-up and the peak of each run: a peak that stays put
//   from 600 to 6,000 frames shows that GL work does not pile up. Every frame's GL work is
//   finished before the next one starts, so "fps" counts frames really drawn.
// Run: SDL_VIDEODRIVER=offscreen ./bench_player
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dump.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/user_defaults.h"
#include "headless.h"

namespace {
namespace fs = std::filesystem;

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM").
double statusMiB(const std::string& field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(field + ":", 0) == 0) return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
    }
    return 0.0;
}

// Starts the peak (VmHWM) again from the memory in use now.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_Dump_UserDefaults(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("qt_bench_player_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::setLogToStderr(false);
    engine::setWritablePath(dir.string());
    engine::UserDefaults& defaults = engine::UserDefaults::instance();
    defaults.reload();
    for (int64_t i = 0; i < state.range(0); ++i) defaults.setFloat("key" + std::to_string(i), static_cast<float>(i));
    for (auto _ : state) benchmark::DoNotOptimize(player::dumpEngineState());
    state.SetComplexityN(state.range(0));
    defaults.reload();
    fs::remove_all(dir);
}
BENCHMARK(BM_Dump_UserDefaults)->Arg(1000)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond)->Complexity();

// The game in a headless session, started once for every run of frames.
struct Game {
    player::Host host;
    std::unique_ptr<player::HeadlessSession> session;
    fs::path out;
    double startMiB = 0.0;

    Game() {
        engine::setLogToStderr(false);
        out = fs::temp_directory_path() / ("qt_bench_player_game_" + std::to_string(::getpid()));
        player::Options options;
        options.headless = true;
        options.assetDir = player::builtAssetDir();
        options.outDir = out.string();
        engine::WindowSettings window;
        window.resizable = false;
        window.hidden = true;
        window.vsync = false;
        if (!host.install(options, true, nullptr) || !host.openWindow(window)) {
            std::fprintf(stderr, "no headless game: %s\n", host.error().c_str());
            std::exit(1);
        }
        session = std::make_unique<player::HeadlessSession>(host, player::gameHooks());
        session->setFinishEveryFrame(true);
        session->start();
        play("frames 2\ntap 538 203\nframes 30\n");  // the splash's play button: the main menu
        startMiB = statusMiB("VmRSS");
    }
    ~Game() {
        session.reset();
        host.shutdown();
        fs::remove_all(out);
    }
    void play(const std::string& text) {
        const player::ParseResult parsed = player::parseScript(text);
        if (!parsed.script || session->run(*parsed.script) != 0) {
            std::fprintf(stderr, "the script failed: %s\n", session->error().c_str());
            std::exit(1);
        }
    }
};

Game& game() {
    static Game g;
    return g;
}

// Open and close the settings panel, a page turn to the pet selection and one back: 264 frames.
constexpr const char* kRound =
    "tap 80 160\nwait 1.2\ntap 80 160\nwait 1.2\n"
    "tap 518 350\nwait 1\ntap 910 690\nwait 1\n";
constexpr int kRoundFrames = 264;

void BM_Headless_Frames(benchmark::State& state) {
    Game& g = game();
    std::string script;
    int64_t frames = 0;
    for (; frames < state.range(0); frames += kRoundFrames) script += kRound;
    resetPeak();
    for (auto _ : state) g.play(script);
    state.counters["MiB_after_start"] = g.startMiB;
    state.counters["MiB_peak"] = statusMiB("VmHWM");
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Headless_Frames)->Arg(600)->Arg(6000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
