// The node tree: everything on screen is a node owned by its parent. A node carries its
// place (position, anchor, scale, rotation), its look (visibility, opacity), its children,
// and the actions and timers that animate it. Actions and timers advance only while the
// node is part of the running scene, and a node that leaves the tree for good (removed or
// replaced) drops them, so nothing outlives it.
//
// Rules of use, checked in debug builds (the program stops with one line naming the rule):
//  - a node is added only while it has no parent (take it out first to move it), and never
//    under itself;
//  - an action object runs on one node at a time;
//  - no action or timer is started on a node whose tree has left the scene for good (removed
//    with cleanup, or its scene replaced): nothing would ever run it. Add it again first.
// Release builds go on: a node with a parent moves, one added under itself is refused, and
// the others behave as before.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/types.h"

namespace engine {

class Action;
class Renderer;
class Node;
using NodePtr = std::shared_ptr<Node>;
using ActionPtr = std::shared_ptr<Action>;

// What a visit hands down while drawing.
struct DrawContext {
    Renderer& renderer;
};

class Node : public std::enable_shared_from_this<Node> {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create();

    // Type name shown in dumps ("Node", "Sprite", "Menu", ...); game layers return their class name.
    virtual std::string_view typeName() const { return "Node"; }
    // A number no other node of this process has had (the frame's damage tells nodes apart by it).
    uint64_t serial() const { return m_serial; }
    // Member name the game gives the node, for dumps ("" when none).
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // --- Tree ---------------------------------------------------------------------------
    void addChild(NodePtr child);
    void addChild(NodePtr child, int zOrder);
    void addChild(NodePtr child, int zOrder, int tag);
    // Removes a child; with cleanup its actions and timers (and its children's) are dropped.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    // Gives a child a new z-order; it is then drawn above the siblings of equal z.
    void reorderChild(Node* child, int zOrder);
    Node* parent() const { return m_parent; }
    // Children in draw order: lowest z first; among equal z, the one added or reordered last comes last.
    const std::vector<NodePtr>& children() const;
    // The first child with this tag, or null.
    Node* childByTag(int tag) const;
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    int zOrder() const { return m_zOrder; }

    // --- Place ---------------------------------------------------------------------------
    Vec2 position() const { return m_position; }
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    // Anchor in fractions of the content size; (0.5, 0.5) is the centre.
    Vec2 anchorPoint() const { return m_anchor; }
    void setAnchorPoint(Vec2 a);
    // When set, the position places the node's lower left corner and the anchor is only the
    // pivot of scaling and rotation (scenes and layers).
    bool ignoresAnchorForPosition() const { return m_ignoreAnchor; }
    void setIgnoreAnchorForPosition(bool ignore);
    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size s);
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    // Uniform scale; reads back as the x scale.
    float scale() const { return m_scaleX; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    // Degrees, clockwise.
    float rotation() const { return m_rotation; }
    void setRotation(float degrees);

    // --- Look ----------------------------------------------------------------------------
    bool isVisible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    // 0 (transparent) to 255 (opaque).
    uint8_t opacity() const { return m_opacity; }
    void setOpacity(uint8_t o) { m_opacity = o; }

    // --- Geometry ------------------------------------------------------------------------
    // Maps the node's own coordinates to its parent's.
    Affine nodeToParentTransform() const;
    // Maps the node's own coordinates to the window's design coordinates (every ancestor,
    // the root scene included).
    Affine nodeToWorldTransform() const;
    // The upright box, in the parent's coordinates, around the turned and scaled content.
    Rect boundingBox() const;
    // The same box in the coordinates of the root of the tree (the running scene's own space).
    Rect worldBoundingBox() const;
    // Converts a point of the window's design coordinates into this node's coordinates.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    // --- Actions -------------------------------------------------------------------------
    // Starts an action on this node and returns it. It advances while the node is in the running scene.
    Action* runAction(ActionPtr action);
    // Stops every action on this node; the node stays where the actions left it.
    void stopAllActions();
    void stopAction(Action* action);
    size_t numberOfRunningActions() const;

    // --- Timers --------------------------------------------------------------------------
    // Calls `fn` every `interval` seconds (the first call one interval from now), until
    // unscheduled. Scheduling a key again replaces its timer.
    void schedule(std::string key, float interval, std::function<void(float)> fn);
    // Calls `fn` once after `delay` seconds.
    void scheduleOnce(std::string key, float delay, std::function<void(float)> fn);
    void unschedule(std::string_view key);
    void unscheduleAllTimers();
    bool isScheduled(std::string_view key) const;

    // --- Life ----------------------------------------------------------------------------
    // True while the node is part of the running scene.
    bool isRunning() const { return m_running; }
    // Called when the node becomes part of the running scene, and when it leaves it.
    virtual void onEnter();
    virtual void onExit();
    // Drops all actions and timers of this node and its children.
    void cleanup();

    // --- Drawing -------------------------------------------------------------------------
    // Draws this node and its children, with `parent` mapping the parent's coordinates to the target.
    virtual void visit(DrawContext& ctx, const Affine& parent);
    // Draws the node's own content with the given transform (nothing for a plain node).
    virtual void draw(DrawContext& ctx, const Affine& transform);

    // --- Engine internals ----------------------------------------------------------------
    // Advance this node's actions or timers by dt seconds (called by the director).
    void stepActions(float dt);
    void stepTimers(float dt);
    // Draw position among siblings (0 lowest), for dumps.
    int drawOrder() const;
    // Whether this node takes input (a layer or a menu), and how many such nodes this subtree
    // holds, itself included: input is delivered by walking only the parts that hold one.
    bool isInputNode() const { return m_inputNode; }
    // Hints for walks over many nodes, changing nothing: ask the processor to start bringing in
    // what a frame reads of this node, of its list of timers, or of its first timer, so that a
    // walk waits for memory once per few nodes instead of once per node.
    void prefetch() const {
        const char* at = reinterpret_cast<const char*>(this);
        __builtin_prefetch(at - 16);  // the reference counts before the node
        __builtin_prefetch(at + 48);
        __builtin_prefetch(at + 112);
    }
    // The first fields of the node's own kind (a sprite's picture, an emitter's particles).
    void prefetchOwnFields() const {
        const char* at = reinterpret_cast<const char*>(this) + sizeof(Node);
        __builtin_prefetch(at);
        __builtin_prefetch(at + 64);
        __builtin_prefetch(at + 128);
    }
    // A node with timers has its list asked for, and its own fields, which its timers' calls
    // most likely read.
    void prefetchTimerList() const {
        if (m_timers.empty()) return;
        __builtin_prefetch(m_timers.data());
        prefetchOwnFields();
    }
    void prefetchFirstTimer() const {
        if (!m_timers.empty()) __builtin_prefetch(m_timers.front().get());
    }
    uint32_t inputNodesInSubtree() const { return m_inputNodes; }

protected:
    virtual void onTransformChanged() {}
    // Layers and menus call this once, when they are made.
    void countAsInputNode();

private:
    struct Timer;
    void sortChildren() const;
    void insertChild(NodePtr child, int zOrder, int tag);
    void setParent(Node* p) { m_parent = p; }
    void addInputNodes(long delta);
    bool treeLeftForGood() const;
    std::shared_ptr<Timer> newTimer();
    void dropTimer(std::shared_ptr<Timer>&& timer);
    void clearSpareTimer();

    // What every frame reads of every node (its steps, the walk over the tree, the drawing)
    // comes first, close together, so that a frame touches few cache lines per node.
    mutable std::vector<NodePtr> m_children;
    std::vector<ActionPtr> m_actions;  // empty slots only while being stepped
    std::vector<std::shared_ptr<Timer>> m_timers;
    // nodeToParentTransform() as last worked out, until the place changes.
    mutable Affine m_toParent;
    uint64_t m_serial;
    int m_zOrder = 0;
    mutable bool m_childrenDirty = false;
    mutable bool m_toParentStale = true;
    bool m_visible = true;
    bool m_running = false;
    uint8_t m_opacity = 255;
    bool m_steppingActions = false;
    bool m_actionsToCompact = false;
    bool m_steppingTimers = false;
    bool m_timersToCompact = false;

    // How many of the children, from the front, are known to be in draw order: children added
    // since the last sort are put in place one by one instead of sorting them all again.
    mutable size_t m_sortedChildren = 0;
    uint64_t m_arrival = 0;
    Vec2 m_position;
    Vec2 m_anchor{0.0f, 0.0f};
    Size m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    bool m_ignoreAnchor = false;

    Node* m_parent = nullptr;
    int m_tag = -1;
    bool m_leftForGood = false;  // removed with cleanup (or its scene replaced), not added again
    bool m_inputNode = false;
    uint32_t m_inputNodes = 0;
    std::string m_name;
    // One timer that ended, kept for the next schedule: a node that stops and starts a timer
    // again and again (an emitter taken back into play) allocates nothing for it.
    std::shared_ptr<Timer> m_spareTimer;
};

}  // namespace engine
