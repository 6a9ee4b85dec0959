// The engine's rules of use: debug builds (the sanitizer build among them) stop at once with
// one line naming the broken rule; release builds go on in the documented way.
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions.h"
#include "engine/render_texture.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

struct Misuse {
    const char* name;
    const char* rule;  // what the debug build says
    std::function<void(ScenePtr&)> act;
    // After the act in a release build: whether the engine went on as documented.
    std::function<bool(ScenePtr&)> releaseOutcome;
};

class ProgrammerErrors : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        scene = Scene::create();
        run(scene);
    }
    ScenePtr scene;
};

const Misuse kMisuses[] = {
    {"a node added twice", "added to the tree while it still has a parent",
     [](ScenePtr& s) {
         auto n = Node::create();
         s->addChild(n);
         s->addChild(n);
     },
     [](ScenePtr& s) { return s->children().size() == 1; }},
    {"a node added to another parent", "added to the tree while it still has a parent",
     [](ScenePtr& s) {
         auto a = Node::create(), b = Node::create(), n = Node::create();
         s->addChild(a);
         s->addChild(b);
         a->addChild(n);
         b->addChild(n);
     },
     [](ScenePtr& s) { return s->children()[0]->children().empty() && s->children()[1]->children().size() == 1; }},
    {"a node added under itself", "added under itself",
     [](ScenePtr& s) {
         auto child = Node::create();
         s->addChild(child);
         child->addChild(s);
     },
     [](ScenePtr& s) { return s->parent() == nullptr; }},
    {"one action on two nodes", "already running on a node",
     [](ScenePtr& s) {
         auto a = Node::create(), b = Node::create();
         s->addChild(a);
         s->addChild(b);
         auto turn = rotateBy(1.0, 90);
         a->runAction(turn);
         b->runAction(turn);
     },
     [](ScenePtr&) { return true; }},
    {"an action on a node removed for good", "left the scene for good",
     [](ScenePtr& s) {
         auto n = Node::create();
         s->addChild(n);
         n->removeFromParent();
         n->runAction(rotateBy(1.0, 90));
     },
     [](ScenePtr&) { return true; }},
    {"a timer on a scene that was replaced", "left the scene for good",
     [](ScenePtr& s) {
         auto layer = Node::create();
         s->addChild(layer);
         Director::instance().replaceScene(Scene::create());
         Director::instance().mainLoop(enginetest::kFrame);
         layer->scheduleOnce("late", 1.0f, [](float) {});
     },
     [](ScenePtr&) { return true; }},
    {"a render texture begun twice", "begins again before its end",
     [](ScenePtr&) {
         auto rt = RenderTexture::create(8, 8);
         rt->begin();
         rt->begin();
         rt->end();
     },
     [](ScenePtr&) { return true; }},
    {"a render texture left open over a frame", "frame is drawn while a render texture",
     [](ScenePtr& s) {
         auto rt = RenderTexture::create(8, 8);
         s->addChild(rt);
         rt->begin();
         Director::instance().mainLoop(enginetest::kFrame);
     },
     [](ScenePtr& s) {
         // The pass was ended: the render texture can be drawn into again.
         auto* rt = static_cast<RenderTexture*>(s->children().back().get());
         rt->beginWithClear({1, 0, 0, 1});
         rt->end();
         return true;
     }},
    {"a render texture released while open", "released between begin",
     [](ScenePtr&) {
         auto rt = RenderTexture::create(8, 8);
         rt->begin();
     },
     [](ScenePtr&) { return true; }},
};

TEST_F(ProgrammerErrors, BreakingARuleStopsADebugBuildAndIsSurvivedInRelease) {
    for (const Misuse& m : kMisuses) {
        SCOPED_TRACE(m.name);
#ifdef NDEBUG
        ScenePtr own = Scene::create();
        Director::instance().runWithScene(own);
        Director::instance().mainLoop(enginetest::kFrame);
        m.act(own);
        EXPECT_TRUE(m.releaseOutcome(own));
        frames(2);
#else
        EXPECT_DEATH(m.act(scene), std::string("programmer error at .*") + m.rule);
#endif
    }
}

// What the rules allow: moving a node by taking it out first, reusing an action that has
// stopped, and adding a removed node again before giving it new actions.
TEST_F(ProgrammerErrors, WhatTheRulesAllowRunsWithoutComplaint) {
    auto a = Node::create(), b = Node::create(), n = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->addChild(n);
    n->removeFromParent(false);
    b->addChild(n);
    EXPECT_EQ(n->parent(), b.get());

    auto turn = rotateBy(0.1, 90);
    n->runAction(turn);
    frames(10);  // done, and so detached
    a->runAction(turn);
    n->stopAllActions();

    n->removeFromParent();
    a->addChild(n);
    n->runAction(rotateBy(0.1, 90));
    n->scheduleOnce("later", 0.1f, [](float) {});
    frames(10);
    EXPECT_FLOAT_EQ(n->rotation(), 180.0f);

    // A scene that was never shown, built ahead, takes actions before it runs.
    auto next = Scene::create();
    auto waiting = Node::create();
    next->addChild(waiting);
    waiting->runAction(rotateBy(0.1, 45));
    Director::instance().replaceScene(next);
    frames(10);
    EXPECT_FLOAT_EQ(waiting->rotation(), 45.0f);
}

}  // namespace
