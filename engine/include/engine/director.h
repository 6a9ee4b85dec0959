// The director runs the game: it owns the running scene, the clock, the renderer and the
// texture cache, turns window input into touches, and steps every frame in a fixed order:
//   0. completions of off-frame work that is done (off_frame.h),
//   1. queued input events (touches, back key),
//   2. actions of the running scene,
//   3. timers of the running scene,
//   4. a pending scene replacement (the last one asked for in the frame wins),
//   5. drawing.
// Time comes only from the director's clock: each frame advances it by the dt it is given.
//
// Drawing redraws only what changed since the frame before (see render/frame_recorder.h):
// a frame in which nothing changed draws nothing, and one in which something did redraws a
// few rectangles around it, clipped, over the picture the window kept. The picture is the
// same, pixel for pixel, as drawing everything; the environment variable
// QUIMBLETOFT_FULL_REDRAW=1 (or setFullRedraw()) draws every frame whole.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/frame_keeping.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/texture.h"

namespace engine {

// Rules the game applies to every scene: once when it is built and whenever it becomes the
// running scene (as the first scene, by replacement, a transition scene, and the target scene
// when a transition ends).
class SceneFraming {
public:
    virtual ~SceneFraming() = default;
    virtual void onSceneCreated(Scene& scene) = 0;
    // `outgoing` is the scene that was running until now, or null.
    virtual void onSceneBecomesRunning(Scene& incoming, Scene* outgoing) = 0;
};

// What the drawing of one frame did.
struct FrameReport {
    bool whole = false;  // everything was drawn (the first frame, a new size, the full-redraw switch)
    long pixels = 0;     // window pixels redrawn
    int rects = 0;       // rectangles they were drawn in
};

class FrameRecorder;

enum class ResolutionPolicy {
    ExactFit,  // each axis stretched to the window; the design area always fills it
};

class Director {
public:
    static Director& instance();
    ~Director();

    // --- Setup ---------------------------------------------------------------------------
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer& renderer();
    bool hasRenderer() const { return m_renderer != nullptr; }
    // The window's size in pixels.
    void setFrameSize(Size pixels);
    Size frameSize() const { return m_frameSize; }
    // Whether a view has been attached (the host set a frame size).
    bool hasView() const { return m_hasView; }
    void setDesignResolution(Size design, ResolutionPolicy policy);
    // The design size (what the game calls the window size).
    Size winSize() const { return m_designSize; }
    // Converts a window pixel point (origin top left, y down) to design units (origin bottom left, y up).
    Vec2 convertToGL(Vec2 viewPoint) const;
    Vec2 convertToView(Vec2 designPoint) const;
    void setAnimationInterval(double seconds) { m_interval = seconds; }
    double animationInterval() const { return m_interval; }
    void setSceneFraming(SceneFraming* framing) { m_framing = framing; }
    SceneFraming* sceneFraming() const { return m_framing; }
    TextureCache& textureCache() { return m_textureCache; }
    // How the window keeps its picture between frames (the host knows; default: an off-screen
    // copy, which holds everywhere).
    void setFrameKeeping(std::unique_ptr<FrameKeeping> keeping);
    FrameKeeping& frameKeeping();
    // Draws every frame whole instead of only what changed (QUIMBLETOFT_FULL_REDRAW=1 sets it
    // at start).
    void setFullRedraw(bool full) { m_fullRedraw = full; }
    bool fullRedraw() const { return m_fullRedraw; }
    // What the last frame's drawing did.
    const FrameReport& lastFrame() const { return m_lastFrame; }

    // --- Scenes --------------------------------------------------------------------------
    // Makes `scene` the first running scene at the next frame.
    void runWithScene(ScenePtr scene);
    // Replaces the running scene at the next frame; a later request in the same frame wins and
    // the earlier one is released without being shown.
    void replaceScene(ScenePtr scene);
    Scene* runningScene() const { return m_running.get(); }
    // The scene waiting to replace the running one, or null.
    Scene* pendingScene() const { return m_next.get(); }
    // Called by a transition when it is over: `target` becomes the running scene at this
    // frame's replacement step, without entering it again.
    void finishTransition(ScenePtr target);

    // --- Frame loop ----------------------------------------------------------------------
    void startAnimation() { m_animating = true; }
    void stopAnimation() { m_animating = false; }
    bool isAnimating() const { return m_animating; }
    // Runs one frame of dt seconds (steps 0 to 5). Without animation only completions and
    // input are handled. With `draw` false step 5 is left out (open render-texture passes
    // still end): the frame's logic is the same, and the next frame drawn shows everything
    // that changed since the last one drawn.
    void mainLoop(double dt, bool draw = true);
    // Whether each frame first waits for the off-frame work asked for before it, so that a
    // completion always comes in the frame after its work was asked for, as a scripted run
    // needs to play the same every time (the default). A host that plays in real time turns
    // it off: completions then come in the first frame after their work is done.
    void setWaitsForOffFrameWork(bool waits) { m_waitsForOffFrameWork = waits; }
    // Steps 2 to 4 of a frame for a subtree (used by transitions for their scenes).
    static void stepTree(Node& root, float dt);
    // Draws the running scene into the window (step 5 alone).
    void drawScene();
    uint64_t frameCount() const { return m_frames; }
    double time() const { return m_time; }

    // --- Input ---------------------------------------------------------------------------
    // Queues a touch event (window pixels) for the next frame.
    void queueTouch(TouchPhase phase, int id, Vec2 viewPoint);
    void queueBackKey();
    // Delivers input at once: menus first (a touch a menu takes reaches no layer), then the
    // touch-enabled layers of the running scene. Touches are ignored while a transition runs.
    // Every host's touches come through here, under one rule: a touch whose place is not
    // finite (NaN, infinity) is dropped with one log line; one farther off the window than
    // kTouchMargin window sizes is moved onto that border, so no screen ever sees a point
    // beyond it (a stroke to it stays a stroke of a few screens' length).
    void dispatchTouch(TouchPhase phase, int id, Vec2 viewPoint);
    static constexpr float kTouchMargin = 1.0f;
    // The point moved within kTouchMargin window sizes around the window, on each axis.
    Vec2 touchPointInBounds(Vec2 viewPoint) const;
    void dispatchBackKey();

    // --- Graphics recovery ---------------------------------------------------------------
    // The graphics context may soon be lost (the app goes to the background; call it while the
    // context is still current): every render texture keeps a copy of its pixels in memory.
    void preserveGraphics();
    // The graphics context was re-created: rebuild the backend's state, reload every texture
    // from its file and re-create render textures, with the content preserveGraphics() kept.
    // The running scene goes on.
    void recoverGraphics();

    // Releases the scenes, input and cached textures, detaches the view and resets the clock,
    // as at process start (tests, shut-down). The renderer and the scene framing stay.
    void reset();

private:
    Director();
    void applyPendingScene();
    void setRunning(ScenePtr scene);

    std::unique_ptr<Renderer> m_renderer;
    Size m_frameSize{1024, 768};
    Size m_designSize{1024, 768};
    bool m_hasView = false;
    double m_interval = 1.0 / 60.0;
    SceneFraming* m_framing = nullptr;
    TextureCache m_textureCache;
    std::unique_ptr<FrameKeeping> m_keeping;
    bool m_keptOffscreen = false;  // what the renderer was last told
    std::unique_ptr<FrameRecorder> m_recorder;
    bool m_fullRedraw = false;
    FrameReport m_lastFrame;

    ScenePtr m_running;
    ScenePtr m_next;
    bool m_nextIsTransitionEnd = false;
    bool m_animating = true;
    bool m_waitsForOffFrameWork = true;
    uint64_t m_frames = 0;
    double m_time = 0.0;

    struct QueuedInput {
        bool back = false;
        TouchPhase phase = TouchPhase::Began;
        int id = 0;
        Vec2 view;
    };
    std::vector<QueuedInput> m_input;
    std::vector<std::pair<int, std::weak_ptr<Node>>> m_menuTouches;  // touch id -> menu that took it
    std::vector<Touch> m_touchList;                                  // handed to the layers, kept with its capacity
    bool m_touchListInUse = false;
};

}  // namespace engine
