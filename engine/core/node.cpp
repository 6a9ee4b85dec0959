#include "engine/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/programmer_error.h"
#include "engine/actions.h"

namespace engine {

namespace {
// Tie-breaker among siblings of equal z: a node added or reordered later is drawn later.
uint64_t g_arrivalCounter = 0;
uint64_t g_nodeSerials = 0;
// Timers due within this much of their time fire in that frame, so sums of frame steps
// that land a hair short of a whole second still count as the whole second.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// What a frame reads of a timer first, its key (read only to schedule and unschedule) last.
struct Node::Timer {
    bool alive = true;
    bool once = false;
    double interval = 0.0;
    double elapsed = 0.0;
    std::function<void(float)> fn;
    std::string key;
};

Node::Node() : m_serial(++g_nodeSerials) {}

Node::~Node() {
    for (auto& child : m_children) child->setParent(nullptr);
    // An action kept elsewhere must not point at a node that is gone.
    for (auto& a : m_actions)
        if (a) a->stop();
}

std::shared_ptr<Node> Node::create() { return std::make_shared<Node>(); }

// --- Tree ---------------------------------------------------------------------------------

void Node::addChild(NodePtr child) {
    const int z = child ? child->m_zOrder : 0;
    addChild(std::move(child), z);
}

void Node::addChild(NodePtr child, int zOrder) {
    const int tag = child ? child->m_tag : -1;
    insertChild(std::move(child), zOrder, tag);
}

void Node::addChild(NodePtr child, int zOrder, int tag) { insertChild(std::move(child), zOrder, tag); }

void Node::insertChild(NodePtr child, int zOrder, int tag) {
    if (!child) return;
    ENGINE_EXPECT(child->m_parent == nullptr, "a node is added to the tree while it still has a parent");
    for (const Node* n = this; n; n = n->m_parent) {
        ENGINE_EXPECT(n != child.get(), "a node is added under itself");
        if (n == child.get()) return;  // a loop in the tree: refused
    }
    if (child->m_parent) child->m_parent->removeChild(child.get(), false);  // moved from its parent
    child->m_leftForGood = false;
    child->m_zOrder = zOrder;
    child->m_tag = tag;
    child->m_arrival = ++g_arrivalCounter;
    child->setParent(this);
    addInputNodes(child->m_inputNodes);
    Node* raw = child.get();
    m_children.push_back(std::move(child));
    m_childrenDirty = true;
    if (m_running) raw->onEnter();
}

void Node::removeChild(Node* child, bool cleanupChild) {
    auto it =
        std::find_if(m_children.begin(), m_children.end(), [child](const NodePtr& c) { return c.get() == child; });
    if (it == m_children.end()) return;
    NodePtr keep = *it;  // stays alive until the end of this call
    if (keep->m_running) keep->onExit();
    if (cleanupChild) keep->cleanup();
    keep->m_leftForGood = cleanupChild;
    keep->setParent(nullptr);
    if (auto again = std::find(m_children.begin(), m_children.end(), keep); again != m_children.end()) {
        if (static_cast<size_t>(again - m_children.begin()) < m_sortedChildren) --m_sortedChildren;
        m_children.erase(again);
        addInputNodes(-static_cast<long>(keep->m_inputNodes));
    }
}

void Node::addInputNodes(long delta) {
    if (delta == 0) return;
    for (Node* n = this; n; n = n->m_parent) n->m_inputNodes = static_cast<uint32_t>(n->m_inputNodes + delta);
}

void Node::countAsInputNode() {
    m_inputNode = true;
    addInputNodes(1);
}

void Node::removeFromParent(bool cleanupSelf) {
    if (m_parent) m_parent->removeChild(this, cleanupSelf);
}

void Node::removeAllChildren(bool cleanupChildren) {
    std::vector<NodePtr> old;
    old.swap(m_children);
    m_sortedChildren = 0;
    for (auto& c : old) addInputNodes(-static_cast<long>(c->m_inputNodes));
    for (auto& c : old) {
        if (c->m_running) c->onExit();
        if (cleanupChildren) c->cleanup();
        c->m_leftForGood = cleanupChildren;
        c->setParent(nullptr);
    }
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) return;
    child->m_zOrder = zOrder;
    child->m_arrival = ++g_arrivalCounter;
    m_childrenDirty = true;
    m_sortedChildren = 0;  // its old place may be anywhere in the list
}

void Node::sortChildren() const {
    if (!m_childrenDirty) return;
    // Arrivals are unique, so the order is total: whichever way the children are sorted, the
    // result is the same. Children added since the last sort are each put in place in the
    // sorted front part (a frame that adds a few to many costs a few searches, not a sort of
    // them all); after anything else the whole list is sorted, without a buffer.
    const auto before = [](const NodePtr& a, const NodePtr& b) {
        if (a->m_zOrder != b->m_zOrder) return a->m_zOrder < b->m_zOrder;
        return a->m_arrival < b->m_arrival;
    };
    const size_t sorted = std::min(m_sortedChildren, m_children.size());
    constexpr size_t kPlacedOneByOne = 8;
    if (m_children.size() - sorted <= kPlacedOneByOne) {
        for (size_t i = sorted; i < m_children.size(); ++i) {
            const auto first = m_children.begin();
            const auto at = std::upper_bound(first, first + static_cast<std::ptrdiff_t>(i), m_children[i], before);
            std::rotate(at, first + static_cast<std::ptrdiff_t>(i), first + static_cast<std::ptrdiff_t>(i) + 1);
        }
    } else {
        std::sort(m_children.begin(), m_children.end(), before);
    }
    m_sortedChildren = m_children.size();
    m_childrenDirty = false;
}

const std::vector<NodePtr>& Node::children() const {
    sortChildren();
    return m_children;
}

Node* Node::childByTag(int tag) const {
    for (const auto& c : children())
        if (c->m_tag == tag) return c.get();
    return nullptr;
}

int Node::drawOrder() const {
    if (!m_parent) return 0;
    const auto& siblings = m_parent->children();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

// --- Place --------------------------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    m_position = p;
    m_toParentStale = true;
    onTransformChanged();
}
void Node::setAnchorPoint(Vec2 a) {
    m_anchor = a;
    m_toParentStale = true;
    onTransformChanged();
}
void Node::setIgnoreAnchorForPosition(bool ignore) {
    m_ignoreAnchor = ignore;
    m_toParentStale = true;
    onTransformChanged();
}
void Node::setContentSize(Size s) {
    m_contentSize = s;
    m_toParentStale = true;
    onTransformChanged();
}
void Node::setScale(float s) { setScale(s, s); }
void Node::setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
    m_toParentStale = true;
    onTransformChanged();
}
void Node::setScaleX(float sx) { setScale(sx, m_scaleY); }
void Node::setScaleY(float sy) { setScale(m_scaleX, sy); }
void Node::setRotation(float degrees) {
    m_rotation = degrees;
    m_toParentStale = true;
    onTransformChanged();
}

// --- Geometry -----------------------------------------------------------------------------

Affine Node::nodeToParentTransform() const {
    if (!m_toParentStale) return m_toParent;
    const Vec2 anchorPts{m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height};
    Vec2 translate = m_position;
    if (m_ignoreAnchor) translate = translate + anchorPts;
    const double rad = static_cast<double>(m_rotation) * std::numbers::pi / 180.0;
    const float c = static_cast<float>(std::cos(rad));
    const float s = static_cast<float>(std::sin(rad));
    // Scale, then turn clockwise (y up), about the anchor.
    Affine t;
    t.a = c * m_scaleX;
    t.b = -s * m_scaleX;
    t.c = s * m_scaleY;
    t.d = c * m_scaleY;
    t.tx = translate.x - (t.a * anchorPts.x + t.c * anchorPts.y);
    t.ty = translate.y - (t.b * anchorPts.x + t.d * anchorPts.y);
    m_toParent = t;
    m_toParentStale = false;
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, m_contentSize.width, m_contentSize.height});
}

Rect Node::worldBoundingBox() const {
    if (!m_parent) return {0, 0, m_contentSize.width, m_contentSize.height};
    Affine t = nodeToParentTransform();
    for (const Node* p = m_parent; p && p->m_parent; p = p->m_parent) t = p->nodeToParentTransform() * t;
    return t.applyToRect({0, 0, m_contentSize.width, m_contentSize.height});
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return nodeToWorldTransform().inverted().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

// --- Actions ------------------------------------------------------------------------------

bool Node::treeLeftForGood() const {
    const Node* root = this;
    while (root->m_parent) root = root->m_parent;
    return root->m_leftForGood && !root->m_running;
}

Action* Node::runAction(ActionPtr action) {
    if (!action) return nullptr;
    ENGINE_EXPECT(action->target() == nullptr, "an action is run while it is already running on a node");
    ENGINE_EXPECT(!treeLeftForGood(), "an action is run on a node whose tree has left the scene for good");
    Action* raw = action.get();
    m_actions.push_back(std::move(action));
    raw->startWithTarget(this);
    return raw;
}

void Node::stopAllActions() {
    if (m_steppingActions) {
        // Stepped by index right now: empty the slots, the step removes them when it is done.
        for (size_t i = 0; i < m_actions.size(); ++i) {
            if (!m_actions[i]) continue;
            ActionPtr a = std::move(m_actions[i]);
            a->stop();
        }
        m_actionsToCompact = true;
        return;
    }
    std::vector<ActionPtr> old;
    old.swap(m_actions);
    for (auto& a : old) a->stop();
    old.clear();
    if (m_actions.empty()) m_actions.swap(old);  // keep the capacity for the next actions
}

void Node::stopAction(Action* action) {
    if (!action) return;
    auto it =
        std::find_if(m_actions.begin(), m_actions.end(), [action](const ActionPtr& a) { return a.get() == action; });
    if (it == m_actions.end()) return;
    ActionPtr keep = std::move(*it);
    if (m_steppingActions)
        m_actionsToCompact = true;  // the empty slot goes when the step is done
    else
        m_actions.erase(it);
    keep->stop();
}

size_t Node::numberOfRunningActions() const {
    return static_cast<size_t>(
        std::count_if(m_actions.begin(), m_actions.end(), [](const ActionPtr& a) { return a != nullptr; }));
}

void Node::stepActions(float dt) {
    if (m_actions.empty() || m_steppingActions) return;
    // A step may start or stop actions on this node (a call-back). Stopped actions leave an
    // empty slot until the walk is over, started ones are appended and wait for the next
    // frame, so the walk by index sees every action that was running when it began, once.
    m_steppingActions = true;
    const size_t count = m_actions.size();
    for (size_t i = 0; i < count; ++i) {
        ActionPtr a = m_actions[i];  // alive through its own step, whatever the step does
        if (!a) continue;
        a->step(dt);
        if (a->isDone() && m_actions[i] == a) {
            m_actions[i].reset();
            m_actionsToCompact = true;
            a->stop();
        }
    }
    m_steppingActions = false;
    if (m_actionsToCompact) {
        m_actionsToCompact = false;
        std::erase(m_actions, nullptr);
    }
}

// --- Timers -------------------------------------------------------------------------------

void Node::schedule(std::string key, float interval, std::function<void(float)> fn) {
    ENGINE_EXPECT(!treeLeftForGood(), "a timer is scheduled on a node whose tree has left the scene for good");
    unschedule(key);
    std::shared_ptr<Timer> t = newTimer();
    t->key = std::move(key);
    t->interval = std::max(0.0f, interval);
    t->fn = std::move(fn);
    m_timers.push_back(std::move(t));
}

void Node::scheduleOnce(std::string key, float delay, std::function<void(float)> fn) {
    ENGINE_EXPECT(!treeLeftForGood(), "a timer is scheduled on a node whose tree has left the scene for good");
    unschedule(key);
    std::shared_ptr<Timer> t = newTimer();
    t->key = std::move(key);
    t->interval = std::max(0.0f, delay);
    t->once = true;
    t->fn = std::move(fn);
    m_timers.push_back(std::move(t));
}

void Node::unschedule(std::string_view key) {
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if ((*it)->key == key && (*it)->alive) {
            (*it)->alive = false;
            if (m_steppingTimers) {
                m_timersToCompact = true;  // removed when the step is done
                ++it;
            } else {
                dropTimer(std::move(*it));
                it = m_timers.erase(it);
            }
        } else {
            ++it;
        }
    }
    clearSpareTimer();
}

void Node::unscheduleAllTimers() {
    for (auto& t : m_timers) t->alive = false;
    if (m_steppingTimers) {
        m_timersToCompact = true;
        return;
    }
    for (auto& t : m_timers) dropTimer(std::move(t));
    m_timers.clear();
    clearSpareTimer();
}

std::shared_ptr<Node::Timer> Node::newTimer() {
    if (!m_spareTimer) return std::make_shared<Timer>();
    std::shared_ptr<Timer> t = std::move(m_spareTimer);
    t->interval = t->elapsed = 0.0;
    t->once = false;
    t->alive = true;
    return t;
}

void Node::dropTimer(std::shared_ptr<Timer>&& timer) {
    if (!timer || m_spareTimer || timer.use_count() != 1) return;  // still held by a call in progress
    m_spareTimer = std::move(timer);
}

// Called once the timer list is whole again: what the spare's function held goes now, not at
// the next schedule, and whatever that lets go of may touch this node's timers safely.
void Node::clearSpareTimer() {
    if (m_spareTimer && m_spareTimer->fn) {
        std::function<void(float)> gone = std::move(m_spareTimer->fn);
        m_spareTimer->fn = nullptr;
    }
}

bool Node::isScheduled(std::string_view key) const {
    return std::any_of(m_timers.begin(), m_timers.end(), [key](const auto& t) { return t->alive && t->key == key; });
}

void Node::stepTimers(float dt) {
    if (m_timers.empty() || m_steppingTimers) return;
    // As with actions: a call may schedule or unschedule timers of this node. Unscheduled
    // timers stay in the list, dead, until the walk is over; new ones wait for the next frame.
    // So the list lets go of no timer while it is walked, and each timer (its function too)
    // stays alive through its own call while the node does (the caller holds the node).
    m_steppingTimers = true;
    const size_t count = m_timers.size();
    for (size_t i = 0; i < count; ++i) {
        Timer* t = m_timers[i].get();
        if (!t->alive) continue;
        t->elapsed += dt;
        if (t->once) {
            if (t->elapsed + kTimeEpsilon >= t->interval) {
                const float elapsed = static_cast<float>(t->elapsed);
                t->alive = false;
                m_timersToCompact = true;
                t->fn(elapsed);
            }
        } else if (t->interval <= 0.0) {
            t->elapsed = 0.0;
            t->fn(dt);
        } else if (t->elapsed + kTimeEpsilon >= t->interval) {
            t->elapsed -= t->interval;
            if (t->elapsed > t->interval) t->elapsed = 0.0;  // after a long stall, no burst of calls
            t->fn(static_cast<float>(t->interval));
        }
    }
    m_steppingTimers = false;
    if (m_timersToCompact) {
        m_timersToCompact = false;
        size_t kept = 0;
        for (size_t i = 0; i < m_timers.size(); ++i) {
            if (m_timers[i]->alive)
                std::swap(m_timers[kept++], m_timers[i]);
            else
                dropTimer(std::move(m_timers[i]));
        }
        m_timers.resize(kept);
        clearSpareTimer();
    }
}

// --- Life ---------------------------------------------------------------------------------

void Node::onEnter() {
    m_running = true;
    m_leftForGood = false;
    std::vector<NodePtr> kids = children();
    for (auto& c : kids)
        if (c->m_parent == this && !c->m_running) c->onEnter();
}

void Node::onExit() {
    std::vector<NodePtr> kids = children();
    for (auto& c : kids)
        if (c->m_parent == this && c->m_running) c->onExit();
    m_running = false;
}

void Node::cleanup() {
    if (!m_parent) m_leftForGood = true;  // a whole tree let go (a scene replaced or released)
    stopAllActions();
    unscheduleAllTimers();
    std::vector<NodePtr> kids = m_children;
    for (auto& c : kids) c->cleanup();
}

// --- Drawing ------------------------------------------------------------------------------

void Node::visit(DrawContext& ctx, const Affine& parent) {
    if (!m_visible) return;
    const Affine t = parent * nodeToParentTransform();
    const auto& kids = children();
    // A few children ahead are asked for while one is drawn (see prefetch()). The list is
    // read afresh at each child: a drawing may change it.
    constexpr size_t kAhead = 4;
    const auto prefetchKid = [&](size_t k) {
        kids[k]->prefetch();
        kids[k]->prefetchOwnFields();  // what its drawing reads
    };
    for (size_t k = 0; k < kAhead && k < kids.size(); ++k) prefetchKid(k);
    const auto visitKid = [&](size_t k) {
        if (k + kAhead < kids.size()) prefetchKid(k + kAhead);
        kids[k]->visit(ctx, t);
    };
    size_t i = 0;
    for (; i < kids.size() && kids[i]->m_zOrder < 0; ++i) visitKid(i);
    ctx.renderer.setDrawer(m_serial);
    draw(ctx, t);
    for (; i < kids.size(); ++i) visitKid(i);
}

void Node::draw(DrawContext&, const Affine&) {}

}  // namespace engine
