#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/actions.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

std::shared_ptr<Node> sized(float w, float h) {
    auto n = Node::create();
    n->setContentSize({w, h});
    n->setAnchorPoint({0.5f, 0.5f});
    return n;
}

std::vector<Node*> drawOrder(const Node& parent) {
    std::vector<Node*> out;
    for (const auto& c : parent.children()) out.push_back(c.get());
    return out;
}

}  // namespace

TEST(NodeDrawOrder, LaterAddedOrReorderedDrawsOnTopAmongEqualZ) {
    auto parent = Node::create();
    auto a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
    parent->addChild(a, 2);
    parent->addChild(b, 0);
    parent->addChild(c, 2);
    parent->addChild(d, -1);
    EXPECT_EQ(drawOrder(*parent), (std::vector<Node*>{d.get(), b.get(), a.get(), c.get()}));
    // Reordering to the same z moves a node above its equals.
    parent->reorderChild(a.get(), 2);
    EXPECT_EQ(drawOrder(*parent), (std::vector<Node*>{d.get(), b.get(), c.get(), a.get()}));
    parent->reorderChild(d.get(), 2);
    EXPECT_EQ(drawOrder(*parent), (std::vector<Node*>{b.get(), c.get(), a.get(), d.get()}));
    EXPECT_EQ(d->drawOrder(), 3);
    EXPECT_EQ(b->drawOrder(), 0);
}

// Children added a few or many at a time between draws, some removed and reordered: the draw
// order is always lowest z first and, among equal z, the one added or reordered last comes
// last, however many came since the order was last read.
TEST(NodeDrawOrder, StaysInOrderThroughAddsRemovalsAndReordersBetweenReads) {
    auto parent = Node::create();
    struct Kept {
        NodePtr node;
        int z;
        int arrival;
    };
    std::vector<Kept> model;
    int arrivals = 0;
    uint32_t seed = 7;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const auto expected = [&model] {
        std::vector<Kept> sorted = model;
        std::sort(sorted.begin(), sorted.end(),
                  [](const Kept& a, const Kept& b) { return a.z != b.z ? a.z < b.z : a.arrival < b.arrival; });
        std::vector<Node*> out;
        for (const Kept& k : sorted) out.push_back(k.node.get());
        return out;
    };
    for (int round = 0; round < 60; ++round) {
        // From one child to well over the few that are placed one by one.
        const uint32_t adds = round % 5 == 4 ? 12 + next(10) : 1 + next(4);
        for (uint32_t i = 0; i < adds; ++i) {
            const int z = static_cast<int>(next(5)) - 1;
            model.push_back({Node::create(), z, ++arrivals});
            parent->addChild(model.back().node, z);
        }
        if (model.size() > 3 && next(2) == 0) {
            const size_t gone = next(static_cast<uint32_t>(model.size()));
            parent->removeChild(model[gone].node.get());
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(gone));
        }
        if (round % 7 == 6) {
            Kept& moved = model[next(static_cast<uint32_t>(model.size()))];
            moved.z = static_cast<int>(next(5)) - 1;
            moved.arrival = ++arrivals;
            parent->reorderChild(moved.node.get(), moved.z);
        }
        ASSERT_EQ(drawOrder(*parent), expected()) << "round " << round;
    }
}

struct BoxCase {
    const char* what;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    Rect expected;
};

class NodeBoundingBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(NodeBoundingBox, IsTheUprightBoxAroundTheTurnedScaledContent) {
    const BoxCase& c = GetParam();
    auto n = sized(40, 20);
    n->setAnchorPoint(c.anchor);
    n->setPosition(100, 200);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    const Rect box = n->boundingBox();
    EXPECT_NEAR(box.x, c.expected.x, 1e-3) << c.what;
    EXPECT_NEAR(box.y, c.expected.y, 1e-3) << c.what;
    EXPECT_NEAR(box.width, c.expected.width, 1e-3) << c.what;
    EXPECT_NEAR(box.height, c.expected.height, 1e-3) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeBoundingBox,
    ::testing::Values(
        BoxCase{"centred", {0.5f, 0.5f}, 1, 1, 0, {80, 190, 40, 20}},
        BoxCase{"scaled", {0.5f, 0.5f}, 2, 0.5f, 0, {60, 195, 80, 10}},
        BoxCase{"quarter turn", {0.5f, 0.5f}, 1, 1, 90, {90, 180, 20, 40}},
        BoxCase{"bottom-centre anchor turned clockwise", {0.5f, 0.0f}, 1, 1, 90, {100, 180, 20, 40}},
        BoxCase{"scale zero has no area", {0.5f, 0.5f}, 0, 0, 0, {100, 200, 0, 0}},
        BoxCase{"eighth turn", {0.5f, 0.5f}, 1, 1, 45, {100 - 21.2132f, 200 - 21.2132f, 42.4264f, 42.4264f}}));

// A node's transform, read (and kept) before a change of its place, follows the change: it is
// the very transform of a node given the new place from the start.
struct PlaceChange {
    const char* what;
    void (*change)(Node&);
};

class NodeTransformAfterChange : public ::testing::TestWithParam<PlaceChange> {};

TEST_P(NodeTransformAfterChange, IsTheTransformOfTheNewPlace) {
    const auto placed = [] {
        auto n = sized(40, 20);
        n->setPosition(100, 200);
        n->setScale(1.5f, 0.75f);
        n->setRotation(30);
        return n;
    };
    auto changed = placed();
    (void)changed->nodeToParentTransform();
    (void)changed->boundingBox();
    GetParam().change(*changed);
    auto fresh = placed();
    GetParam().change(*fresh);
    const Affine a = changed->nodeToParentTransform(), b = fresh->nodeToParentTransform();
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << GetParam().what;
    const Rect boxA = changed->boundingBox(), boxB = fresh->boundingBox();
    EXPECT_EQ(std::memcmp(&boxA, &boxB, sizeof boxA), 0) << GetParam().what;
    const Affine untouched = placed()->nodeToParentTransform();
    EXPECT_NE(std::memcmp(&a, &untouched, sizeof a), 0) << GetParam().what << " changed nothing";
}

INSTANTIATE_TEST_SUITE_P(Setters, NodeTransformAfterChange,
                         ::testing::Values(PlaceChange{"position", [](Node& n) { n.setPosition(-3, 7); }},
                                           PlaceChange{"anchor",
                                                       [](Node& n) {
                                                           n.setAnchorPoint({0.25f, 1.0f});
                                                       }},
                                           PlaceChange{"anchor ignored",
                                                       [](Node& n) { n.setIgnoreAnchorForPosition(true); }},
                                           PlaceChange{"content size",
                                                       [](Node& n) {
                                                           n.setContentSize({90, 10});
                                                       }},
                                           PlaceChange{"uniform scale", [](Node& n) { n.setScale(2.0f); }},
                                           PlaceChange{"x scale", [](Node& n) { n.setScaleX(-1.0f); }},
                                           PlaceChange{"y scale", [](Node& n) { n.setScaleY(3.0f); }},
                                           PlaceChange{"rotation", [](Node& n) { n.setRotation(-45); }}));

TEST(NodeGeometry, ClockwiseRotationTurnsUpIntoRight) {
    auto n = sized(10, 100);
    n->setAnchorPoint({0.5f, 0.0f});
    n->setRotation(90);
    const Vec2 tip = n->nodeToParentTransform().apply({5, 100});
    EXPECT_NEAR(tip.x, 100, 1e-3);
    EXPECT_NEAR(tip.y, 0, 1e-3);
}

TEST(NodeGeometry, PointsConvertBetweenWorldAndNodeThroughScaledAncestors) {
    auto root = Node::create();
    root->setContentSize({1024, 768});
    root->setIgnoreAnchorForPosition(true);
    root->setAnchorPoint({0.5f, 1.0f});  // pivot at the top edge's middle, as a squeezed scene
    root->setScale(1.0f, 0.5f);
    auto child = sized(100, 100);
    child->setPosition(512, 384);
    root->addChild(child);
    // The root squeezes towards its top edge: y 384 lands at 768 - 384/2.
    const Vec2 world = child->convertToWorldSpace({50, 50});
    EXPECT_NEAR(world.x, 512, 1e-3);
    EXPECT_NEAR(world.y, 576, 1e-3);
    const Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 50, 1e-3);
    EXPECT_NEAR(back.y, 50, 1e-3);
    // worldBoundingBox is in the root's own (unsqueezed) space.
    const Rect wb = child->worldBoundingBox();
    EXPECT_NEAR(wb.y, 334, 1e-3);
}

TEST(RectTests, ContainsAndIntersectIncludeEdges) {
    const Rect r{10, 10, 0, 0};
    EXPECT_TRUE(r.containsPoint({10, 10}));
    EXPECT_FALSE(r.containsPoint({10.01f, 10}));
    EXPECT_TRUE((Rect{0, 0, 10, 10}).intersects({10, 10, 5, 5}));
    EXPECT_FALSE((Rect{0, 0, 10, 10}).intersects({10.5f, 0, 5, 5}));
}

TEST_F(EngineFixture, RemovedNodeReleasesItselfItsActionsAndTimers) {
    auto scene = Scene::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    child->addChild(grandchild);
    scene->addChild(child);
    run(scene);
    int timerCalls = 0, actionCalls = 0;
    // Closures that hold the nodes themselves: cleanup must break these cycles.
    grandchild->schedule("tick", 0.0f, [&timerCalls, grandchild](float) { ++timerCalls; });
    grandchild->runAction(
        repeatForever(sequence({delayTime(0.05), callFunc([&actionCalls, child] { ++actionCalls; })})));
    frames(10);
    EXPECT_GT(timerCalls, 0);
    EXPECT_GT(actionCalls, 0);
    std::weak_ptr<Node> weakChild = child, weakGrand = grandchild;
    child->removeFromParent();
    child.reset();
    grandchild.reset();
    const int t = timerCalls, a = actionCalls;
    frames(10);
    EXPECT_EQ(timerCalls, t);
    EXPECT_EQ(actionCalls, a);
    EXPECT_TRUE(weakChild.expired());
    EXPECT_TRUE(weakGrand.expired());
}

TEST_F(EngineFixture, ActionsAndTimersWaitUntilTheNodeIsInTheRunningScene) {
    auto scene = Scene::create();
    auto n = Node::create();
    int fired = 0;
    n->runAction(moveTo(1.0, {60, 0}));
    n->schedule("t", 0.0f, [&fired](float) { ++fired; });
    frames(5);  // not in any scene yet
    EXPECT_EQ(n->position(), (Vec2{0, 0}));
    EXPECT_EQ(fired, 0);
    scene->addChild(n);
    run(scene);  // becomes running at the end of this frame
    EXPECT_EQ(fired, 0);
    frames(30);
    EXPECT_NEAR(n->position().x, 30, 1e-3);
    EXPECT_EQ(fired, 30);
}

TEST_F(EngineFixture, TimersFireOnTimeAndCanBeUnscheduled) {
    auto scene = Scene::create();
    run(scene);
    std::vector<uint64_t> every, once;
    scene->schedule("every", 1.0f, [&](float) { every.push_back(Director::instance().frameCount()); });
    scene->scheduleOnce("once", 0.5f, [&](float) { once.push_back(Director::instance().frameCount()); });
    frames(150);
    // The frame count goes up after a frame has run, so the 60th frame after scheduling reads 60.
    EXPECT_EQ(every, (std::vector<uint64_t>{60, 120}));
    EXPECT_EQ(once, (std::vector<uint64_t>{30}));
    scene->unschedule("every");
    frames(60);
    EXPECT_EQ(every.size(), 2u);
    EXPECT_FALSE(scene->isScheduled("every"));
}

// A timer that ends, however it ends, lets go of what its function holds at once, and a timer
// scheduled again afterwards (the node reuses the ended one's storage) starts from nothing:
// its full interval, its own function.
TEST_F(EngineFixture, AnEndedTimerLetsGoOfItsFunctionAndANewOneStartsAfresh) {
    struct Case {
        const char* name;
        std::function<void(Node&)> start;  // schedules "t", which is to end by the next call
        std::function<void(Node&)> end;
    };
    const auto every = [](Node& n, std::shared_ptr<int> held) { n.schedule("t", 0.0f, [held](float) {}); };
    std::weak_ptr<int> watched;
    const auto held = [&watched] {
        auto p = std::make_shared<int>(0);
        watched = p;
        return p;
    };
    const Case cases[] = {
        {"unscheduled between frames", [&](Node& n) { every(n, held()); }, [](Node& n) { n.unschedule("t"); }},
        {"unscheduled from its own call",
         [&](Node& n) { n.schedule("t", 0.0f, [&n, h = held()](float) { n.unschedule("t"); }); }, [](Node&) {}},
        {"a one-shot that has fired", [&](Node& n) { n.scheduleOnce("t", 0.0f, [h = held()](float) {}); },
         [](Node&) {}},
        {"all timers unscheduled", [&](Node& n) { every(n, held()); }, [](Node& n) { n.unscheduleAllTimers(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = Scene::create();
        run(scene);
        c.start(*scene);
        frames(2);
        c.end(*scene);
        frames(1);
        EXPECT_FALSE(scene->isScheduled("t"));
        EXPECT_TRUE(watched.expired()) << "the ended timer still holds its function's captures";

        std::vector<uint64_t> fired;
        scene->schedule("t", 1.0f, [&](float) { fired.push_back(Director::instance().frameCount()); });
        const uint64_t from = Director::instance().frameCount();
        frames(130);
        // The frame count goes up after a frame has run: the 60th frame from here reads from + 59.
        EXPECT_EQ(fired, (std::vector<uint64_t>{from + 59, from + 119}));
    }
}
