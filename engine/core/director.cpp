#include "engine/director.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/log.h"
#include "engine/menu.h"
#include "engine/off_frame.h"
#include "engine/render_texture.h"
#include "engine/trace.h"
#include "engine/transition.h"
#include "render/frame_recorder.h"

namespace engine {

namespace {

// A list of nodes held alive for the length of one walk over the tree, so that whatever a
// step or a handler adds, removes or releases, the walk goes on over what it started with.
// The lists are reused, so a steady frame allocates nothing; a walk inside another one (a
// handler that dispatches input) simply takes another list.
class WalkList {
public:
    WalkList() {
        auto& spare = pool();
        if (!spare.empty()) {
            m_nodes = std::move(spare.back());
            spare.pop_back();
        }
    }
    ~WalkList() {
        m_nodes.clear();
        pool().push_back(std::move(m_nodes));
    }
    WalkList(const WalkList&) = delete;
    WalkList& operator=(const WalkList&) = delete;
    std::vector<NodePtr>& nodes() { return m_nodes; }

private:
    static std::vector<std::vector<NodePtr>>& pool() {
        static std::vector<std::vector<NodePtr>> lists;
        return lists;
    }
    std::vector<NodePtr> m_nodes;
};

void collect(Node& node, std::vector<NodePtr>& out) {
    const auto& children = node.children();
    constexpr size_t kAhead = 4;  // children asked for ahead (see Node::prefetch())
    for (size_t k = 0; k < kAhead && k < children.size(); ++k) children[k]->prefetch();
    for (size_t k = 0; k < children.size(); ++k) {
        if (k + kAhead < children.size()) children[k + kAhead]->prefetch();
        const NodePtr& child = children[k];
        out.push_back(child);
        collect(*child, out);
    }
}

// Every node of the running scene (and, during a transition, of the incoming scene), in
// draw order.
void snapshot(const ScenePtr& running, std::vector<NodePtr>& nodes) {
    if (!running) return;
    nodes.push_back(running);
    collect(*running, nodes);
    if (auto* transition = dynamic_cast<TransitionScene*>(running.get()); transition && transition->inScene()) {
        ScenePtr in = std::static_pointer_cast<Scene>(transition->inScene()->shared_from_this());
        nodes.push_back(in);
        collect(*in, nodes);
    }
}

// The layers and menus under `node` (itself included), in draw order: only the branches
// that hold one are walked, so the cost follows what can take input, not the whole tree.
void collectInputNodes(Node& node, std::vector<NodePtr>& out) {
    if (node.isInputNode()) out.push_back(node.shared_from_this());
    if (node.inputNodesInSubtree() == (node.isInputNode() ? 1u : 0u)) return;
    for (const auto& child : node.children())
        if (child->inputNodesInSubtree() > 0) collectInputNodes(*child, out);
}

bool visibleChain(const Node* n) {
    for (; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

void traceSceneRequest(const char* op, const Scene& scene) {
    TraceEvent e{"scene", {}};
    e.with("op", std::string(op));
    if (const auto* t = dynamic_cast<const TransitionScene*>(&scene)) {
        const auto* page = dynamic_cast<const TransitionPageTurn*>(&scene);
        e.with("scene", t->inScene() ? t->inScene()->className() : std::string());
        e.with("transition", std::string(page ? "pageTurn" : "other"));
        e.with("duration", t->duration());
        e.with("backwards", page ? page->backwards() : false);
    } else {
        e.with("scene", scene.className());
        e.with("transition", std::string("none"));
        e.with("duration", 0.0);
        e.with("backwards", false);
    }
    trace(e);
}

}  // namespace

Director& Director::instance() {
    static Director director;
    return director;
}

Director::Director() : m_recorder(std::make_unique<FrameRecorder>()) {
    const char* full = std::getenv("QUIMBLETOFT_FULL_REDRAW");
    m_fullRedraw = full != nullptr && std::strcmp(full, "1") == 0;
}

Director::~Director() = default;

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    m_renderer = std::move(renderer);
    m_recorder->forget();
    m_keptOffscreen = false;
}

void Director::setFrameKeeping(std::unique_ptr<FrameKeeping> keeping) {
    m_keeping = std::move(keeping);
    m_recorder->forget();
}

FrameKeeping& Director::frameKeeping() {
    if (!m_keeping) m_keeping = keepOffscreenCopy();
    return *m_keeping;
}

Renderer& Director::renderer() {
    if (!m_renderer) m_renderer = createNullRenderer();
    return *m_renderer;
}

void Director::setFrameSize(Size pixels) {
    m_frameSize = pixels;
    m_hasView = true;
}

void Director::setDesignResolution(Size design, ResolutionPolicy) { m_designSize = design; }

Vec2 Director::convertToGL(Vec2 viewPoint) const {
    const float sx = m_frameSize.width > 0 ? m_designSize.width / m_frameSize.width : 1.0f;
    const float sy = m_frameSize.height > 0 ? m_designSize.height / m_frameSize.height : 1.0f;
    return {viewPoint.x * sx, m_designSize.height - viewPoint.y * sy};
}

Vec2 Director::convertToView(Vec2 designPoint) const {
    const float sx = m_designSize.width > 0 ? m_frameSize.width / m_designSize.width : 1.0f;
    const float sy = m_designSize.height > 0 ? m_frameSize.height / m_designSize.height : 1.0f;
    return {designPoint.x * sx, (m_designSize.height - designPoint.y) * sy};
}

// --- Scenes -------------------------------------------------------------------------------

void Director::runWithScene(ScenePtr scene) {
    if (!scene) return;
    traceSceneRequest("run", *scene);
    m_next = std::move(scene);
    m_nextIsTransitionEnd = false;
}

void Director::replaceScene(ScenePtr scene) {
    if (!scene) return;
    traceSceneRequest("replace", *scene);
    if (m_next && !m_nextIsTransitionEnd) m_next->cleanup();  // released unshown
    m_next = std::move(scene);
    m_nextIsTransitionEnd = false;
}

void Director::finishTransition(ScenePtr target) {
    if (m_next && !m_nextIsTransitionEnd) return;  // a newer replacement wins
    m_next = std::move(target);
    m_nextIsTransitionEnd = true;
}

void Director::applyPendingScene() {
    if (!m_next) return;
    ScenePtr next = std::move(m_next);
    const bool transitionEnd = m_nextIsTransitionEnd;
    m_nextIsTransitionEnd = false;
    ScenePtr old = std::move(m_running);
    m_menuTouches.clear();

    if (m_framing) m_framing->onSceneBecomesRunning(*next, old.get());
    auto* incomingTransition = dynamic_cast<TransitionScene*>(next.get());
    m_running = next;  // set first: a transition that exits checks whether its target goes on
    if (old) {
        // The scene a transition leaves stays entered and still until the transition ends.
        if (!incomingTransition) {
            old->onExit();
            old->cleanup();
        }
    }
    if (incomingTransition) {
        incomingTransition->onEnter();
        incomingTransition->start(old);
    } else if (!transitionEnd) {
        next->onEnter();
    } else if (!next->isRunning()) {
        next->onEnter();
    }
}

// --- Frame loop ---------------------------------------------------------------------------

namespace {
// Steps 2 to 4 of a frame for the nodes of a walk that are still in the running scene.
// Each pass asks a few nodes ahead for what it reads of them (a timer is two steps away from
// its node: the list, then the timer).
void stepNodes(const std::vector<NodePtr>& nodes, float dt) {
    const size_t count = nodes.size();
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) nodes[i + kAhead]->prefetch();
        if (nodes[i]->isRunning()) nodes[i]->stepActions(dt);
    }
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) nodes[i + kAhead]->prefetch();
        if (i + kAhead / 2 < count) nodes[i + kAhead / 2]->prefetchTimerList();
        if (i + kAhead / 4 < count) nodes[i + kAhead / 4]->prefetchFirstTimer();
        if (nodes[i]->isRunning()) nodes[i]->stepTimers(dt);
    }
}
}  // namespace

void Director::stepTree(Node& root, float dt) {
    WalkList walk;
    walk.nodes().push_back(root.shared_from_this());
    collect(root, walk.nodes());
    stepNodes(walk.nodes(), dt);
}

void Director::mainLoop(double dt, bool draw) {
    runOffFrameCompletions(m_waitsForOffFrameWork);
    // By index: a handler may queue more input, which is handled in this frame too. The list
    // keeps its capacity, so steady input allocates nothing.
    for (size_t i = 0; i < m_input.size(); ++i) {
        const QueuedInput in = m_input[i];
        if (in.back)
            dispatchBackKey();
        else
            dispatchTouch(in.phase, in.id, in.view);
    }
    m_input.clear();
    if (!m_animating) return;
    const float step = static_cast<float>(dt);
    {
        WalkList walk;
        snapshot(m_running, walk.nodes());
        stepNodes(walk.nodes(), step);
    }
    applyPendingScene();
    if (draw)
        drawScene();
    else
        RenderTexture::endOpenPasses();
    // Between frames: the pictures the next screens show are uploaded while nothing waits.
    m_textureCache.stepMakingAhead();
    m_time += dt;
    ++m_frames;
}

void Director::drawScene() {
    RenderTexture::endOpenPasses();
    if (!m_running) return;
    Renderer& r = renderer();
    FrameKeeping& keeping = frameKeeping();
    if (keeping.drawsOffscreen() != m_keptOffscreen) {
        m_keptOffscreen = keeping.drawsOffscreen();
        r.keepFrameOffscreen(m_keptOffscreen);
        m_recorder->forget();
    }
    m_recorder->begin(r, static_cast<int>(m_frameSize.width), static_cast<int>(m_frameSize.height));
    m_recorder->setProjection(m_designSize.width, m_designSize.height);
    DrawContext ctx{*m_recorder};
    m_running->visit(ctx, Affine{});
    m_lastFrame = m_recorder->finish(keeping.bufferAge(), m_fullRedraw);
}

// --- Input --------------------------------------------------------------------------------

void Director::queueTouch(TouchPhase phase, int id, Vec2 viewPoint) {
    m_input.push_back({false, phase, id, viewPoint});
}

void Director::queueBackKey() { m_input.push_back({true, TouchPhase::Began, 0, {}}); }

Vec2 Director::touchPointInBounds(Vec2 viewPoint) const {
    const float w = m_frameSize.width * kTouchMargin, h = m_frameSize.height * kTouchMargin;
    return {std::clamp(viewPoint.x, -w, m_frameSize.width + w), std::clamp(viewPoint.y, -h, m_frameSize.height + h)};
}

void Director::dispatchTouch(TouchPhase phase, int id, Vec2 viewPoint) {
    if (!std::isfinite(viewPoint.x) || !std::isfinite(viewPoint.y)) {
        log("A touch at (%g, %g) is dropped: it is not a place on the screen", static_cast<double>(viewPoint.x),
            static_cast<double>(viewPoint.y));
        return;
    }
    viewPoint = touchPointInBounds(viewPoint);
    if (!m_running || m_running->isTransition()) return;
    const Touch touch{id, viewPoint, convertToGL(viewPoint)};
    ScenePtr scene = m_running;  // the scene stays alive through the handlers
    WalkList walk;
    std::vector<NodePtr>& nodes = walk.nodes();
    collectInputNodes(*scene, nodes);

    auto claim =
        std::find_if(m_menuTouches.begin(), m_menuTouches.end(), [id](const auto& c) { return c.first == id; });
    if (phase == TouchPhase::Began) {
        if (claim != m_menuTouches.end()) m_menuTouches.erase(claim);  // a stale touch of the same id
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            auto* menu = dynamic_cast<Menu*>(it->get());
            if (!menu || !menu->isRunning() || !menu->isEnabled() || !visibleChain(menu)) continue;
            if (menu->touchBegan(touch.location)) {
                m_menuTouches.emplace_back(id, *it);
                return;
            }
        }
    } else if (claim != m_menuTouches.end()) {
        NodePtr owner = claim->second.lock();
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) m_menuTouches.erase(claim);
        auto* menu = dynamic_cast<Menu*>(owner.get());
        if (!menu || !menu->isRunning()) return;
        if (phase == TouchPhase::Moved) menu->touchMoved(touch.location);
        if (phase == TouchPhase::Ended) menu->touchEnded(touch.location);
        if (phase == TouchPhase::Cancelled) menu->touchCancelled();
        return;
    }

    // One list of touches, reused unless a handler dispatches a touch of its own meanwhile.
    std::vector<Touch> ownList;
    std::vector<Touch>& touches = m_touchListInUse ? ownList : m_touchList;
    const bool reused = !m_touchListInUse;
    m_touchListInUse = true;
    touches.assign(1, touch);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto* layer = dynamic_cast<Layer*>(it->get());
        if (!layer || !layer->isRunning() || !layer->isTouchEnabled()) continue;
        switch (phase) {
            case TouchPhase::Began: layer->onTouchesBegan(touches); break;
            case TouchPhase::Moved: layer->onTouchesMoved(touches); break;
            case TouchPhase::Ended: layer->onTouchesEnded(touches); break;
            case TouchPhase::Cancelled: layer->onTouchesCancelled(touches); break;
        }
    }
    if (reused) m_touchListInUse = false;
}

void Director::dispatchBackKey() {
    if (!m_running || m_running->isTransition()) return;
    ScenePtr scene = m_running;
    WalkList walk;
    std::vector<NodePtr>& nodes = walk.nodes();
    collectInputNodes(*scene, nodes);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto* layer = dynamic_cast<Layer*>(it->get());
        if (layer && layer->isRunning() && layer->isKeypadEnabled()) layer->keyBackClicked();
    }
}

// --- Graphics recovery --------------------------------------------------------------------

void Director::preserveGraphics() {
    if (!m_renderer) return;  // nothing was ever drawn
    for (RenderTexture* rt : RenderTexture::liveRenderTextures()) rt->saveContent();
}

void Director::recoverGraphics() {
    m_recorder->forget();
    renderer().contextRecreated();
    m_textureCache.reloadAll();
    for (RenderTexture* rt : RenderTexture::liveRenderTextures()) rt->recreate();
}

void Director::reset() {
    if (m_running) {
        m_running->onExit();
        m_running->cleanup();
    }
    if (m_next) m_next->cleanup();
    m_running.reset();
    m_next.reset();
    m_nextIsTransitionEnd = false;
    m_input.clear();
    m_menuTouches.clear();
    dropOffFrameWork();
    m_textureCache.removeAllTextures();
    m_recorder->forget();
    m_animating = true;
    m_hasView = false;
    m_frames = 0;
    m_time = 0.0;
}

}  // namespace engine
