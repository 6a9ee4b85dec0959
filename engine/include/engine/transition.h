// Transitions: a scene that plays for a while between the outgoing and the incoming scene.
// While it runs, the incoming scene's actions and timers already advance; the outgoing scene
// stands still. When it is over the incoming scene becomes the running scene.
#pragma once

#include <memory>

#include "engine/render_texture.h"
#include "engine/scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    TransitionScene(double duration, ScenePtr incoming);
    std::string_view typeName() const override { return "Transition"; }
    std::string className() const override { return "transition"; }
    bool isTransition() const override { return true; }

    Scene* inScene() const { return m_in.get(); }
    Scene* outScene() const { return m_out.get(); }
    double duration() const { return m_duration; }
    // Fraction of the transition played, 0 to 1.
    double progress() const;

    // Called by the director when the transition becomes the running scene.
    void start(ScenePtr outgoing);
    void onExit() override;
    void visit(DrawContext& ctx, const Affine& parent) override;

protected:
    // Draws the transition at fraction t (0 to 1) of its length.
    virtual void drawTransition(DrawContext& ctx, const Affine& parent, double t) = 0;

    ScenePtr m_in;
    ScenePtr m_out;
    double m_duration;
    double m_elapsed = 0.0;
    bool m_finished = false;
};

class FrameRecorder;

// A page that turns over like a page of a book, uncovering the incoming scene; backwards, the
// incoming page turns in over the outgoing scene.
//
// What a frame costs: the outgoing scene is drawn into a picture once. Backwards, the
// incoming scene (which moves: its actions run) is kept in a picture of its own from frame to
// frame, into which each frame redraws only what changed in the scene, as the window is
// redrawn (see Director). On screen, only the part of the page that moves and the parts that
// show changed pixels of its picture are drawn again. The picture is the same, pixel for
// pixel, as drawing both scenes whole every frame.
class TransitionPageTurn : public TransitionScene {
public:
    TransitionPageTurn(double duration, ScenePtr incoming, bool backwards);
    ~TransitionPageTurn() override;
    static std::shared_ptr<TransitionPageTurn> create(double duration, ScenePtr incoming, bool backwards);
    bool backwards() const { return m_backwards; }

protected:
    void drawTransition(DrawContext& ctx, const Affine& parent, double t) override;

private:
    bool m_backwards;
    // Keeps the incoming scene's picture up to date, redrawing only what changed in the scene.
    void captureIncoming(int width, int height);

    RenderTexturePtr m_inPicture;  // made only when the incoming scene is the turning page
    RenderTexturePtr m_outPicture;
    const GpuTexture* m_outCapturedAs = nullptr;  // the outgoing picture's backend texture when captured
    std::unique_ptr<FrameRecorder> m_inRecorder;  // what the incoming picture holds, draw by draw
    uint64_t m_inCapturedAs = 0;                  // serial of the backend texture the recorder drew into
};

}  // namespace engine
