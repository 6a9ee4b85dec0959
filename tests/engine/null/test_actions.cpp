/*
 * Runs timed actions on a node and reads its position, turn, scale, opacity or picture after a
 * counted number of frames. The fixture has already shown the scene for one frame when a test body
 * starts, so runAction starts an action and the following frames(n) carry it forward in steps of
 * 1/60 s: 0.5 s is 30 frames. Half-way values are compared with a tolerance, since the summed
 * steps round, while several end values must match exactly. The frame animation test builds its
 * own scene because it needs a sprite with pictures.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

using Actions = enginetest::RunningNodeFixture;

}  // namespace

TEST_F(Actions, MoveRotateScaleFadeReachTheirEndsOnTime) {
    node->runAction(moveTo(0.5, {30, 60}));
    frames(15);
    EXPECT_NEAR(node->position().x, 15, 1e-3);
    frames(15);
    EXPECT_EQ(node->position(), (Vec2{30, 60}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    // The three run side by side over the same 60 frames. The turn is read back as -180, not
    // wrapped to 180.
    node->runAction(spawn({rotateBy(1.0, -180), scaleTo(1.0, 2.0f, 0.5f), fadeTo(1.0, 0)}));
    frames(60);
    EXPECT_FLOAT_EQ(node->rotation(), -180);
    EXPECT_FLOAT_EQ(node->scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->scaleY(), 0.5f);
    EXPECT_EQ(node->opacity(), 0);
}

// expectedEnd is the angle as the node holds it, not wrapped into 0 to 360: from 350 to 10 the
// shorter way is 20 forwards, ending at 370, and from 10 to 350 it is 20 backwards, ending at -10.
struct RotateToCase {
    float from, to, expectedEnd;
};

class RotateToShorterWay : public Actions, public ::testing::WithParamInterface<RotateToCase> {};

TEST_P(RotateToShorterWay, TurnsThroughTheSmallerAngle) {
    const auto c = GetParam();
    node->setRotation(c.from);
    node->runAction(rotateTo(0.3, c.to));
    frames(9);  // half-way: the direction shows
    const float halfway = node->rotation();
    frames(9);
    EXPECT_NEAR(node->rotation(), c.expectedEnd, 1e-3);
    // The end alone would not show the path taken. Whole turns in the start are dropped first: 405
    // counts as 45, so half-way to 0 is 22.5.
    EXPECT_NEAR(halfway, (std::fmod(c.from, 360.0f) + c.expectedEnd) / 2, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotateToShorterWay,
                         ::testing::Values(RotateToCase{0, 45, 45}, RotateToCase{45, 0, 0}, RotateToCase{350, 10, 370},
                                           RotateToCase{10, 350, -10}, RotateToCase{405, 0, 0}));

TEST_F(Actions, StoppingLeavesTheNodeWhereItIs) {
    node->runAction(moveBy(1.0, {60, 0}));
    frames(20);
    node->stopAllActions();
    frames(20);
    EXPECT_NEAR(node->position().x, 20, 1e-3);
}

TEST_F(Actions, BackOutOvershootsThenSettlesExactly) {
    node->runAction(easeBackOut(moveTo(1.0, {100, 0})));
    // The peak is gathered frame by frame, because the final position is the same as that of a
    // move without easing.
    float maxX = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        maxX = std::max(maxX, node->position().x);
    }
    EXPECT_GT(maxX, 105);
    EXPECT_FLOAT_EQ(node->position().x, 100);
}

// One jump of height 15 over 2 s peaks at half time, frame 60, and is back at its starting height
// at frame 120.
TEST_F(Actions, JumpByReturnsToTheLineAndRisesInBetween) {
    node->runAction(jumpBy(2.0, {0, 0}, 15, 1));
    frames(60);
    EXPECT_NEAR(node->position().y, 15, 1e-3);
    frames(60);
    EXPECT_NEAR(node->position().y, 0, 1e-3);
}

// By-actions add up: a second one started while the first runs, or a placement in between,
// ends at the sum of the changes instead of taking the first one's half-way state as its base.
struct TogetherCase {
    const char* name;
    // A function rather than an action, so that the action is made only when its case runs.
    std::function<ActionPtr()> first;
    std::function<void(Node&)> meanwhile;  // 0.4 s later
    std::function<float(const Node&)> read;
    float end;
};

// In "two moves" x is 24 when the second starts; taking that as a fixed base would end at 84,
// while adding changes gives 120. The placement lifts 24 to 124 and the remaining 36 lead to 160.
TEST_F(Actions, ByActionsStartedWhileAnotherRunsAddUp) {
    const auto x = [](const Node& n) { return n.position().x; };
    const auto y = [](const Node& n) { return n.position().y; };
    const auto turn = [](const Node& n) { return n.rotation(); };
    const TogetherCase cases[] = {
        {"two moves",
         [] {
             return moveBy(1.0, {60, 0});
         },
         [](Node& n) {
             n.runAction(moveBy(1.0, {60, 0}));
         },
         x, 120},
        {"two bounces",
         [] {
             return jumpBy(2.0, {0, 0}, 15, 1);
         },
         [](Node& n) {
             n.runAction(jumpBy(2.0, {0, 0}, 15, 1));
         },
         y, 0},
        {"a turn and a turn back", [] { return rotateBy(0.5, 180); }, [](Node& n) { n.runAction(rotateBy(0.5, -180)); },
         turn, 0},
        {"a move and a placement",
         [] {
             return moveBy(1.0, {60, 0});
         },
         [](Node& n) {
             n.setPosition(n.position() + Vec2{100, 0});
         },
         x, 160},
    };
    for (const TogetherCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one node, so each starts from zero again.
        node->setPosition(0, 0);
        node->setRotation(0);
        node->runAction(c.first());
        frames(24);
        c.meanwhile(*node);
        // Three seconds outlast the longest case, a 2 s bounce started at 0.4 s.
        frames(180);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        EXPECT_NEAR(c.read(*node), c.end, 1e-3);
    }
}

TEST_F(Actions, SequenceCarriesLeftoverTimeAndReusesAStepObject) {
    // The same scale action is the first and the third step: each turn starts afresh.
    auto shrink = scaleTo(0.2, 0.0f);
    node->setScale(1.0f);
    // The steps take 12, 6 and 12 frames. The check six frames into the third finds 0.5, which
    // needs the reused action to count its time from zero again.
    node->runAction(sequence({shrink, scaleTo(0.1, 1.0f), shrink}));
    frames(12);
    EXPECT_NEAR(node->scale(), 0.0f, 1e-4);
    frames(6);
    EXPECT_NEAR(node->scale(), 1.0f, 1e-4);
    frames(6);
    EXPECT_NEAR(node->scale(), 0.5f, 1e-3);
    frames(6);
    EXPECT_NEAR(node->scale(), 0.0f, 1e-4);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// Both fall due on the 600th frame, the move serving only as a 10 s wait, so the order vector
// shows that actions are stepped before timers.
TEST_F(Actions, SequenceCallBackRunsBeforeATimerDueInTheSameFrame) {
    std::vector<std::string> order;
    node->runAction(sequence({moveTo(10.0, {0, 1}), callFunc([&] { order.push_back("callback"); })}));
    node->schedule("timer", 10.0f, [&](float) { order.push_back("timer"); });
    frames(599);
    EXPECT_TRUE(order.empty());
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "timer"}));
}

TEST_F(Actions, CallBackMayStopItsOwnNodesActions) {
    int after = 0;
    // The stop arrives from inside the sequence while it is being stepped, so the step after it
    // must be dropped as well.
    node->runAction(sequence({callFunc([&] { node->stopAllActions(); }), callFunc([&] { ++after; })}));
    frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(EngineFixture, FrameAnimationShowsTheFirstFrameAtOnceAndLoops) {
    makePicture("a.png", 10, 10);
    makePicture("b.png", 10, 10);
    auto scene = Scene::create();
    auto sprite = Sprite::create("a.png");
    scene->addChild(sprite);
    run(scene);
    auto anim = Animation::create();
    anim->setDelayPerUnit(1.0f);
    anim->addSpriteFrameWithFileName("b.png");
    anim->addSpriteFrameWithFileName("a.png");
    anim->addSpriteFrameWithFileName("b.png");
    sprite->runAction(repeatForever(animate(anim)));
    // No frame has passed yet: runAction itself must replace a.png by the first picture.
    EXPECT_EQ(sprite->pictureName(), "b.png");
    // Each picture lasts 60 frames and a round 180. The pairs of 59 and 1 pin the change to its
    // exact frame; the wrap at 180 goes from b to b unseen, so the change at frame 240 shows that
    // looping neither lost nor gained time.
    const std::vector<std::pair<int, const char*>> timeline = {{59, "b.png"}, {1, "a.png"},  {60, "b.png"},
                                                               {60, "b.png"}, {59, "b.png"}, {1, "a.png"}};
    for (auto [n, expected] : timeline) {
        frames(n);
        EXPECT_EQ(sprite->pictureName(), expected) << Director::instance().frameCount();
    }
}

// Adding the difference back to the start can miss the target by a rounding step in float, hence
// the awkward values and the exact comparisons.
TEST_F(Actions, ScaleAndMoveLandExactlyOnTheirTargets) {
    node->setScale(1.01f, 1.01f);
    node->setPosition(0.1f, 0.7f);
    node->runAction(spawn({scaleTo(0.5, 1.0f, 0.03f), moveTo(0.5, {123.4f, 0.3f})}));
    frames(30);
    EXPECT_EQ(node->scaleY(), 0.03f);
    EXPECT_EQ(node->scaleX(), 1.0f);
    EXPECT_EQ(node->position(), (Vec2{123.4f, 0.3f}));
}
