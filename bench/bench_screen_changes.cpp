// The tap that opens each screen, on the GL ES 2 backend with the game's own pictures, on a
// hidden 1024 x 768 window: from the tap to its handling (the touch handlers run, the next
// screen is built, and it is handed to the director), after the child stayed on the screen
// before long enough for that screen's read-ahead to finish (the next screens' pictures read
// and uploaded, see TextureCache::stepMakingAhead()). Each move
// is measured twice: as the game plays it ("ReadAhead"), and with what was read ahead thrown
// away just before the tap ("Cold": every picture read from its file during the tap).
// Compare each move with the median of all moves: a screen that opens far slower than the
// others is a hitch the child feels. The counter firstFrameMs is the median time of the frame
// right after the tap (the old screen released, the new one drawn whole or its page turn
// begun, and the first of the pictures read ahead for its next screens uploaded).
// Run: SDL_VIDEODRIVER=offscreen ./bench_screen_changes
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_window.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/gl_window.h"
#include "engine/texture.h"
#include "engine/transition.h"
#include "shell/GameState.h"
#include "shell/Pets.h"
#include "shell/Screens.h"
#include "shell/Startup.h"

namespace {

using namespace engine;
using quimbletoft::ScreenClass;

struct World {
    std::unique_ptr<GlWindow> window;
    std::filesystem::path data;

    World() {
        window = qt_bench::openHiddenGlWindow();
        data = std::filesystem::temp_directory_path() / ("qt_bench_screen_changes_" + std::to_string(getpid()));
        std::filesystem::create_directories(data);
        setWritablePath(data.string() + "/");
        setAssetRoot(QT_BENCH_ASSET_DIR);
        Director& d = Director::instance();
        d.setRenderer(createGlesRenderer());
        quimbletoft::rendererInit(1024, 768);
        d.mainLoop(1.0 / 60.0);
    }
    ~World() { std::filesystem::remove_all(data); }
};

World& world() {
    static World w;
    return w;
}

Node* named(Node& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (const auto& child : root.children())
        if (Node* found = named(*child, name)) return found;
    return nullptr;
}

// The centre of the named node in window pixels, as the screens' hit tests see it.
Vec2 tapPoint(const std::string& name) {
    Director& d = Director::instance();
    Node* node = named(*d.runningScene(), name);
    if (node == nullptr) return {-1, -1};
    Rect box = node->boundingBox();
    for (Node* p = node->parent(); p && p->parent() && p->parent()->parent(); p = p->parent())
        box = p->nodeToParentTransform().applyToRect(box);
    return d.convertToView({box.x + box.width / 2, box.y + box.height / 2});
}

// A hairdo carried from a salon, and items picked in the room.
void carryAStyledPet() {
    for (int i = 0; i < kHairStrandCount; ++i) {
        Character_HairStyle[i] = i % 2;
        Character_HairColor[i] = 1 + i % 15;
        Character_HairRotate[i] = static_cast<float>(i % 40 - 20);
        Character_HairScaleX[i] = 1.0f;
        Character_HairScaleY[i] = 0.4f + static_cast<float>(i % 6) * 0.1f;
    }
    cat_dressup_background = 7;
    cat_dressup_dress = 3;
    cat_dressup_sunglass = 5;
    cat_dressup_toy = 2;
}

void frame() {
    Director::instance().mainLoop(1.0 / 60.0);
    glFinish();
}

enum class Ahead { ReadAhead, Cold };

void tapThatOpens(benchmark::State& state, ScreenClass from, const std::string& button, ScreenClass to, Ahead ahead) {
    world();
    Director& d = Director::instance();
    bool carries = false;  // a salon or a room shows the carried hairdo
    for (const quimbletoft::PetProfile* pet : quimbletoft::kPets)
        carries = carries || from == pet->salon->screen || from == pet->dressUp->screen;
    std::vector<double> firstFrames;
    for (auto _ : state) {
        carryAStyledPet();
        Level_Maintain = carries ? 1 : 0;
        d.textureCache().removeAllTextures();
        quimbletoft::switchTo(from);
        frame();
        frame();
        d.textureCache().finishDecodingAhead();
        if (ahead == Ahead::Cold) d.textureCache().decodeAhead({});
        const Vec2 at = tapPoint(button);

        const auto start = std::chrono::steady_clock::now();
        d.dispatchTouch(TouchPhase::Began, 0, at);
        d.dispatchTouch(TouchPhase::Ended, 0, at);
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());

        Scene* next = d.pendingScene();
        if (auto* turn = dynamic_cast<TransitionScene*>(next)) next = turn->inScene();
        if (next == nullptr || next->className() != quimbletoft::screenClassName(to)) {
            state.SkipWithError("the tap did not open its screen");
            break;
        }
        const auto f0 = std::chrono::steady_clock::now();
        frame();
        const auto f1 = std::chrono::steady_clock::now();
        firstFrames.push_back(std::chrono::duration<double, std::milli>(f1 - f0).count());
    }
    std::sort(firstFrames.begin(), firstFrames.end());
    if (!firstFrames.empty()) state.counters["firstFrameMs"] = firstFrames[firstFrames.size() / 2];
}

struct Move {
    const char* name;
    ScreenClass from;
    const char* button;
    ScreenClass to;
};

// The tap that opens each screen, and every other move of the navigation between the screens.
const Move kMoves[] = {
    {"Splash_to_HelloWorld", ScreenClass::SplashActivity, "playSprite", ScreenClass::HelloWorld},
    {"HelloWorld_to_level_sel", ScreenClass::HelloWorld, "playSprite", ScreenClass::level_sel},
    {"level_sel_to_Level3_Dog_Bath", ScreenClass::level_sel, "penguinSprite", ScreenClass::Level3_Dog_Bath},
    {"level_sel_to_Level4_Cat_Bath", ScreenClass::level_sel, "pandaSprite", ScreenClass::Level4_Cat_Bath},
    {"level_sel_to_HelloWorld", ScreenClass::level_sel, "backSprite", ScreenClass::HelloWorld},
    {"Level3_Dog_Bath_to_santa_female", ScreenClass::Level3_Dog_Bath, "saloonItem", ScreenClass::santa_female},
    {"Level3_Dog_Bath_to_Level3_Dog_DressUp", ScreenClass::Level3_Dog_Bath, "dressupItem",
     ScreenClass::Level3_Dog_DressUp},
    {"Level3_Dog_Bath_to_level_sel", ScreenClass::Level3_Dog_Bath, "homeItem", ScreenClass::level_sel},
    {"santa_female_to_Level3_Dog_DressUp", ScreenClass::santa_female, "dressupItem", ScreenClass::Level3_Dog_DressUp},
    {"santa_female_to_Level3_Dog_Bath", ScreenClass::santa_female, "bathItem", ScreenClass::Level3_Dog_Bath},
    {"Level3_Dog_DressUp_to_santa_female", ScreenClass::Level3_Dog_DressUp, "saloonItem", ScreenClass::santa_female},
    {"Level3_Dog_DressUp_to_Level3_Dog_Bath", ScreenClass::Level3_Dog_DressUp, "bathItem",
     ScreenClass::Level3_Dog_Bath},
    {"Level4_Cat_Bath_to_Level4_Cat_HairCut", ScreenClass::Level4_Cat_Bath, "saloonItem",
     ScreenClass::Level4_Cat_HairCut},
    {"Level4_Cat_Bath_to_Level4_Cat_DressUp", ScreenClass::Level4_Cat_Bath, "dressupItem",
     ScreenClass::Level4_Cat_DressUp},
    {"Level4_Cat_HairCut_to_Level4_Cat_DressUp", ScreenClass::Level4_Cat_HairCut, "dressupItem",
     ScreenClass::Level4_Cat_DressUp},
    {"Level4_Cat_HairCut_to_Level4_Cat_Bath", ScreenClass::Level4_Cat_HairCut, "bathItem",
     ScreenClass::Level4_Cat_Bath},
    {"Level4_Cat_DressUp_to_Level4_Cat_HairCut", ScreenClass::Level4_Cat_DressUp, "saloonItem",
     ScreenClass::Level4_Cat_HairCut},
    {"Level4_Cat_DressUp_to_Level4_Cat_Bath", ScreenClass::Level4_Cat_DressUp, "bathItem",
     ScreenClass::Level4_Cat_Bath},
};

const bool kRegistered = [] {
    for (const Move& m : kMoves) {
        for (Ahead ahead : {Ahead::ReadAhead, Ahead::Cold}) {
            const std::string name =
                std::string("BM_Tap/") + m.name + (ahead == Ahead::ReadAhead ? "/ReadAhead" : "/Cold");
            benchmark::RegisterBenchmark(
                name.c_str(),
                [m, ahead](benchmark::State& state) { tapThatOpens(state, m.from, m.button, m.to, ahead); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(12);
        }
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
