#include "engine/transition.h"

#include <algorithm>

#include "engine/director.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

TransitionScene::TransitionScene(double duration, ScenePtr incoming)
    : m_in(std::move(incoming)), m_duration(std::max(0.0, duration)) {}

double TransitionScene::progress() const {
    if (m_duration <= 0.0) return 1.0;
    return std::clamp(m_elapsed / m_duration, 0.0, 1.0);
}

void TransitionScene::start(ScenePtr outgoing) {
    m_out = std::move(outgoing);
    m_elapsed = 0.0;
    m_finished = false;
    if (m_in && !m_in->isRunning()) m_in->onEnter();
    schedule("transition", 0.0f, [this](float dt) {
        m_elapsed += dt;
        if (!m_finished && m_elapsed + kTimeEpsilon >= m_duration) {
            m_finished = true;
            Director::instance().finishTransition(m_in);
        }
    });
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (m_out) {
        if (m_out->isRunning()) m_out->onExit();
        m_out->cleanup();
        m_out.reset();
    }
    // Unless the incoming scene is taking over (the transition is over), it goes too: the
    // transition was replaced before its end, or by another scene in its very last frame.
    if (m_in && Director::instance().runningScene() != m_in.get()) {
        if (m_in->isRunning()) m_in->onExit();
        m_in->cleanup();
    }
    m_in.reset();
}

void TransitionScene::visit(DrawContext& ctx, const Affine& parent) {
    if (!isVisible()) return;
    ctx.renderer.setDrawer(serial());
    drawTransition(ctx, parent, progress());
}

}  // namespace engine
