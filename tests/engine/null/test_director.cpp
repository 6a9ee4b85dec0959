#include <gtest/gtest.h>

#include <limits>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/transition.h"
#include "engine_fixture.h"
#include "trace_recorder.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

// A layer that writes what happens to it into a shared journal.
class JournalLayer : public Layer {
public:
    JournalLayer(std::string name, std::vector<std::string>& journal) : m_name(std::move(name)), m_journal(journal) {
        setTouchEnabled(true);
        setKeypadEnabled(true);
    }
    std::string_view typeName() const override { return m_name; }
    void onEnter() override {
        Layer::onEnter();
        m_journal.push_back(m_name + ":enter");
    }
    void onExit() override {
        m_journal.push_back(m_name + ":exit");
        Layer::onExit();
    }
    void onTouchesBegan(const std::vector<Touch>& t) override {
        m_journal.push_back(m_name + ":began " + std::to_string(static_cast<int>(t[0].location.x)) + "," +
                            std::to_string(static_cast<int>(t[0].location.y)));
        if (onBegan) onBegan();
    }
    void keyBackClicked() override { m_journal.push_back(m_name + ":back"); }
    std::function<void()> onBegan;

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

class FramingSpy : public SceneFraming {
public:
    void onSceneCreated(Scene& s) override {
        ++created;
        s.setAnchorPoint({0.5f, 1.0f});
    }
    void onSceneBecomesRunning(Scene& in, Scene* out) override {
        became.push_back(in.className() + (out ? "<" + out->className() : std::string("<none")));
    }
    int created = 0;
    std::vector<std::string> became;
};

class DirectorTest : public EngineFixture {
protected:
    ScenePtr makeScene(const std::string& name, std::shared_ptr<JournalLayer>* layerOut = nullptr) {
        auto scene = Scene::create();
        auto layer = std::make_shared<JournalLayer>(name, journal);
        scene->addChild(layer);
        if (layerOut) *layerOut = layer;
        return scene;
    }
    std::vector<std::string> journal;
};

}  // namespace

TEST_F(DirectorTest, FrameRunsInputThenActionsThenTimersThenReplacement) {
    std::shared_ptr<JournalLayer> layer;
    run(makeScene("A", &layer));
    journal.clear();
    layer->runAction(sequence({delayTime(1.0 / 60), callFunc([&] { journal.push_back("action"); })}));
    layer->scheduleOnce("t", 1.0f / 60, [&](float) {
        journal.push_back("timer");
        Director::instance().replaceScene(makeScene("B"));
    });
    layer->onBegan = [&] { journal.push_back("input handled"); };
    Director::instance().queueTouch(TouchPhase::Began, 0, {10, 758});
    frames(1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"A:began 10,10", "input handled", "action", "timer", "A:exit", "B:enter"}));
    EXPECT_EQ(Director::instance().runningScene()->className(), "B");
}

TEST_F(DirectorTest, LastReplacementInAFrameWinsAndTheOthersAreReleasedUnshown) {
    run(makeScene("A"));
    journal.clear();
    std::weak_ptr<Scene> first;
    {
        auto b = makeScene("B");
        first = b;
        Director::instance().replaceScene(b);
        Director::instance().replaceScene(makeScene("C"));
    }
    frames(1);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(journal, (std::vector<std::string>{"A:exit", "C:enter"}));
}

TEST_F(DirectorTest, SceneFramingSeesEveryNewSceneAndEveryChangeIncludingTransitions) {
    FramingSpy spy;
    Director::instance().setSceneFraming(&spy);
    run(makeScene("A"));
    auto b = makeScene("B");
    EXPECT_FLOAT_EQ(b->anchorPoint().y, 1.0f);
    Director::instance().replaceScene(TransitionPageTurn::create(0.5, b, true));
    frames(1);
    EXPECT_EQ(Director::instance().runningScene()->className(), "transition");
    frames(30);
    EXPECT_EQ(Director::instance().runningScene()->className(), "B");
    EXPECT_EQ(spy.became, (std::vector<std::string>{"A<none", "transition<A", "B<transition"}));
    EXPECT_EQ(spy.created, 3);  // A, B and the transition scene
    Director::instance().setSceneFraming(nullptr);
}

TEST_F(DirectorTest, TransitionRunsTheIncomingScenesActionsAndIgnoresInput) {
    run(makeScene("A"));
    std::shared_ptr<JournalLayer> bLayer;
    auto b = makeScene("B", &bLayer);
    auto mover = Node::create();
    bLayer->addChild(mover);
    mover->runAction(moveBy(1.0, {60, 0}));
    Director::instance().replaceScene(TransitionPageTurn::create(0.5, b, true));
    frames(1);
    journal.clear();
    Director::instance().dispatchTouch(TouchPhase::Began, 0, {100, 100});
    Director::instance().dispatchBackKey();
    frames(15);
    EXPECT_TRUE(journal.empty());
    EXPECT_NEAR(mover->position().x, 15, 1e-3);
    frames(15);
    EXPECT_EQ(Director::instance().runningScene(), b.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"A:exit"}));
    Director::instance().dispatchBackKey();
    EXPECT_EQ(journal.back(), "B:back");
}

TEST_F(DirectorTest, ExactFitStretchesEachAxisForTouches) {
    Director::instance().setFrameSize({2048, 384});
    EXPECT_EQ(Director::instance().convertToGL({0, 0}), (Vec2{0, 768}));
    EXPECT_EQ(Director::instance().convertToGL({2048, 384}), (Vec2{1024, 0}));
    EXPECT_EQ(Director::instance().convertToGL({1024, 96}), (Vec2{512, 576}));
    EXPECT_EQ(Director::instance().convertToView({512, 576}), (Vec2{1024, 96}));
}

TEST_F(DirectorTest, TouchesOffTheScreenAreClampedAndThoseNowhereAreDroppedWithOneLogLine) {
    // A layer that keeps every point it is given, whatever the phase.
    class PointLayer : public Layer {
    public:
        PointLayer() { setTouchEnabled(true); }
        void onTouchesBegan(const std::vector<Touch>& t) override { seen.push_back(t[0]); }
        void onTouchesMoved(const std::vector<Touch>& t) override { seen.push_back(t[0]); }
        std::vector<Touch> seen;
    };
    auto scene = Scene::create();
    auto layer = std::make_shared<PointLayer>();
    scene->addChild(layer);
    run(scene);
    enginetest::TraceRecorder trace;

    struct Case {
        Vec2 view;
        Vec2 want;  // in design units; the window is 1024 x 768
    };
    const float big = std::numeric_limits<float>::max();
    const Case kept[] = {
        {{100, 100}, {100, 668}},        {{-1024, 1536}, {-1024, -768}}, {{3e9f, 300}, {2048, 468}},
        {{-big, -1e20f}, {-1024, 1536}}, {{500, big}, {500, -768}},      {{-2147483649.0f, 1e6f}, {-1024, -768}},
    };
    for (const Case& c : kept) {
        for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved}) {
            layer->seen.clear();
            Director::instance().dispatchTouch(phase, 0, c.view);
            ASSERT_EQ(layer->seen.size(), 1u) << c.view.x << ", " << c.view.y;
            EXPECT_EQ(layer->seen[0].location, c.want) << c.view.x << ", " << c.view.y;
            EXPECT_EQ(Director::instance().convertToGL(layer->seen[0].locationInView), c.want);
        }
    }
    EXPECT_TRUE(trace.ofKind("log").empty()) << "a far touch is no fault";

    layer->seen.clear();
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Vec2 nowhere[] = {{nan, 300}, {300, nan}, {inf, 0}, {0, -inf}, {nan, inf}};
    for (const Vec2 v : nowhere) Director::instance().dispatchTouch(TouchPhase::Moved, 0, v);
    EXPECT_TRUE(layer->seen.empty());
    const auto logs = trace.ofKind("log");
    ASSERT_EQ(logs.size(), std::size(nowhere)) << "one line for each touch dropped";
    EXPECT_NE(enginetest::fieldAs<std::string>(logs[0], "text").find("dropped"), std::string::npos);
}

TEST_F(DirectorTest, StoppedAnimationFreezesTheScene) {
    std::shared_ptr<JournalLayer> layer;
    run(makeScene("A", &layer));
    int ticks = 0;
    layer->schedule("tick", 0.0f, [&](float) { ++ticks; });
    Director::instance().stopAnimation();
    frames(10);
    EXPECT_EQ(ticks, 0);
    Director::instance().startAnimation();
    frames(10);
    EXPECT_EQ(ticks, 10);
}

TEST_F(DirectorTest, SceneReplacedInTheLastFrameOfATransitionIsExitedAndReleased) {
    run(makeScene("A"));
    std::shared_ptr<JournalLayer> bLayer;
    auto b = makeScene("B", &bLayer);
    int ticks = 0;
    // B's own timer asks for C in the very frame the transition hands over to B.
    bLayer->schedule("tick", 0.0f, [&](float) {
        if (++ticks == 30) Director::instance().replaceScene(makeScene("C"));
    });
    Director::instance().replaceScene(TransitionPageTurn::create(0.5, b, true));
    frames(1);
    std::weak_ptr<Scene> weakB = b;
    b.reset();
    journal.clear();
    bLayer.reset();
    frames(30);
    EXPECT_EQ(Director::instance().runningScene()->className(), "C");
    EXPECT_EQ(journal, (std::vector<std::string>{"A:exit", "B:exit", "C:enter"}));
    EXPECT_TRUE(weakB.expired());
    const int t = ticks;
    frames(5);
    EXPECT_EQ(ticks, t);
}
