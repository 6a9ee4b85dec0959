// Walks over the tree, a node's actions and its timers see a fixed set while they run: what a
// step, a call or a touch handler adds waits for the next frame or event, what it stops or
// removes is not visited any more, and nothing it releases goes while still in use.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/actions.h"
#include "engine/menu.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// An action that never ends and notes each of its steps.
class Probe : public Action {
public:
    Probe(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
    void step(double) override {
        m_log.push_back(m_name);
        if (hook) hook();
    }
    bool isDone() const override { return false; }
    std::function<void()> hook;

private:
    std::string m_name;
    Log& m_log;
};

class WalkTest : public enginetest::RunningNodeFixture {
protected:
    Log frame() {
        seen.clear();
        frames(1);
        return seen;
    }
    Log seen;
};

TEST_F(WalkTest, ActionsStartedOrStoppedDuringAStepTakeEffectInOrder) {
    struct Case {
        const char* name;
        int hooked;  // which probe acts, in its first step
        std::function<void(Node&, std::map<std::string, Action*>&)> act;
        Log first, second;
    };
    const auto startP3 = [this](Node& n, std::map<std::string, Action*>& p) {
        p["P3"] = n.runAction(std::make_shared<Probe>("P3", seen));
    };
    const Case cases[] = {
        {"stops a later one", 0, [](Node& n, auto& p) { n.stopAction(p["P1"]); }, {"P0", "P2"}, {"P0", "P2"}},
        {"stops an earlier one", 2, [](Node& n, auto& p) { n.stopAction(p["P0"]); }, {"P0", "P1", "P2"}, {"P1", "P2"}},
        {"stops itself", 1, [](Node& n, auto& p) { n.stopAction(p["P1"]); }, {"P0", "P1", "P2"}, {"P0", "P2"}},
        {"starts one", 0, startP3, {"P0", "P1", "P2"}, {"P0", "P1", "P2", "P3"}},
        {"stops all, then starts one",
         1,
         [&](Node& n, auto& p) {
             n.stopAllActions();
             startP3(n, p);
         },
         {"P0", "P1"},
         {"P3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        std::map<std::string, Action*> probes;
        std::vector<std::shared_ptr<Probe>> made;
        for (int i = 0; i < 3; ++i) made.push_back(std::make_shared<Probe>("P" + std::to_string(i), seen));
        bool done = false;
        made[static_cast<size_t>(c.hooked)]->hook = [&] {
            if (done) return;
            done = true;
            c.act(*node, probes);
        };
        for (auto& p : made) probes["P" + std::to_string(probes.size())] = node->runAction(p);
        EXPECT_EQ(frame(), c.first);
        EXPECT_EQ(frame(), c.second);
        EXPECT_EQ(node->numberOfRunningActions(), c.second.size());
    }
}

TEST_F(WalkTest, TimersScheduledOrUnscheduledDuringACallTakeEffectInOrder) {
    struct Case {
        const char* name;
        int hooked;
        std::function<void(Node&)> act;
        Log first, second;
        bool t1Scheduled;  // afterwards
    };
    const auto every = [this](std::string name) { return [this, name](float) { seen.push_back(name); }; };
    const Case cases[] = {
        {"unschedules a later one", 0, [](Node& n) { n.unschedule("T1"); }, {"T0", "T2"}, {"T0", "T2"}, false},
        {"unschedules an earlier one", 2, [](Node& n) { n.unschedule("T0"); }, {"T0", "T1", "T2"}, {"T1", "T2"}, true},
        {"schedules one",
         0,
         [&](Node& n) { n.schedule("T3", 0.0f, every("T3")); },
         {"T0", "T1", "T2"},
         {"T0", "T1", "T2", "T3"},
         true},
        {"replaces itself",
         1,
         [&](Node& n) { n.schedule("T1", 0.0f, every("T1'")); },
         {"T0", "T1", "T2"},
         {"T0", "T2", "T1'"},
         true},
        {"unschedules all, then schedules one",
         1,
         [&](Node& n) {
             n.unscheduleAllTimers();
             n.schedule("T3", 0.0f, every("T3"));
         },
         {"T0", "T1"},
         {"T3"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->unscheduleAllTimers();
        bool done = false;
        for (int i = 0; i < 3; ++i) {
            const std::string name = "T" + std::to_string(i);
            node->schedule(name, 0.0f, [&, i, name](float) {
                seen.push_back(name);
                if (i != c.hooked || done) return;
                done = true;
                c.act(*node);
            });
        }
        EXPECT_EQ(frame(), c.first);
        EXPECT_EQ(frame(), c.second);
        EXPECT_EQ(node->isScheduled("T1"), c.t1Scheduled);
    }
}

// A once-timer that schedules itself again fires once per interval, as a fresh timer.
TEST_F(WalkTest, OnceTimerMayScheduleItsOwnKeyAgain) {
    int calls = 0;
    std::function<void(float)> again = [&](float) {
        ++calls;
        node->scheduleOnce("again", 0.1f, again);
    };
    node->scheduleOnce("again", 0.1f, again);
    frames(60);
    EXPECT_EQ(calls, 10);
    EXPECT_TRUE(node->isScheduled("again"));
}

TEST_F(WalkTest, NodesRemovedDuringTheStepAreNotSteppedAndAddedOnesWaitAFrame) {
    auto later = Node::create();
    scene->addChild(later);
    later->runAction(std::make_shared<Probe>("later", seen));
    auto added = Node::create();
    added->runAction(std::make_shared<Probe>("added", seen));
    std::weak_ptr<Node> weakLater = later;
    bool acted = false;
    node->runAction(std::make_shared<Probe>("node", seen));
    static_cast<Probe*>(node->runAction(std::make_shared<Probe>("remover", seen)))->hook = [&] {
        if (acted) return;
        acted = true;
        scene->removeChild(later.get());
        later.reset();
        scene->addChild(added);
        node->removeFromParent();  // the node whose step this is
    };
    EXPECT_EQ(frame(), (Log{"node", "remover"}));
    EXPECT_TRUE(weakLater.expired());
    EXPECT_EQ(frame(), (Log{"added"}));
}

// A layer that notes the touches it gets and may act on them.
class NotingLayer : public Layer {
public:
    NotingLayer(std::string name, Log& log) : m_name(std::move(name)), m_log(log) { setTouchEnabled(true); }
    void onTouchesBegan(const std::vector<Touch>&) override {
        m_log.push_back(m_name);
        if (hook) hook();
    }
    std::function<void()> hook;

private:
    std::string m_name;
    Log& m_log;
};

TEST_F(WalkTest, TouchesReachTheLayersTopFirstAsTheTreeChanges) {
    auto bottom = std::make_shared<NotingLayer>("bottom", seen);
    auto top = std::make_shared<NotingLayer>("top", seen);
    auto holder = Node::create();  // a plain node with a layer inside, deep in the tree
    auto inner = std::make_shared<NotingLayer>("inner", seen);
    holder->addChild(inner);
    scene->addChild(bottom, 1);
    scene->addChild(holder, 2);
    scene->addChild(top, 3);
    const auto tap = [&] {
        seen.clear();
        Director::instance().dispatchTouch(TouchPhase::Began, 1, {10, 10});
        Director::instance().dispatchTouch(TouchPhase::Ended, 1, {10, 10});
        return seen;
    };
    EXPECT_EQ(tap(), (Log{"top", "inner", "bottom"}));

    scene->reorderChild(bottom.get(), 4);
    EXPECT_EQ(tap(), (Log{"bottom", "top", "inner"}));

    // The first handler removes a layer still to be called and adds one: neither is called.
    auto newcomer = std::make_shared<NotingLayer>("newcomer", seen);
    bottom->hook = [&] {
        holder->removeFromParent();
        scene->addChild(newcomer, 5);
        bottom->hook = nullptr;
    };
    EXPECT_EQ(tap(), (Log{"bottom", "top"}));
    EXPECT_EQ(tap(), (Log{"newcomer", "bottom", "top"}));

    // A layer moved into another part of the tree takes touches there.
    newcomer->addChild(holder);
    EXPECT_EQ(tap(), (Log{"inner", "newcomer", "bottom", "top"}));
    newcomer->removeAllChildren();
    top->setTouchEnabled(false);
    EXPECT_EQ(tap(), (Log{"newcomer", "bottom"}));
}

}  // namespace
