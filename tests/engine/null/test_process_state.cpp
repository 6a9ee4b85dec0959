// The engine's process-wide state: one reset puts every piece of it back, so a test (or a
// second game in one process) never inherits what an earlier one left.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/java.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/process_state.h"
#include "engine/scene.h"
#include "engine/trace.h"

namespace {

namespace fs = std::filesystem;

// Counts events so that the test can tell whether a sink that was detached still hears anything.
struct CountingSink : engine::TraceSink {
    void onEvent(const engine::TraceEvent&) override { ++events; }
    int events = 0;
};

TEST(ProcessState, OneResetPutsEveryPieceBack) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    const fs::path dir = fs::temp_directory_path() / ("qt-process-state-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    // Leave something behind in every piece the reset covers.
    CountingSink sink;
    int presented = 0, asked = 0, observed = 0, called = 0;
    engine::setTraceSink(&sink);
    engine::setMessageBoxPresenter([&](const std::string&, const std::string&) { ++presented; });
    engine::setQuestionPresenter([&](const engine::Question&) -> std::optional<size_t> {
        ++asked;
        return 0;
    });
    engine::addObserver("ping", [&] { ++observed; });
    engine::registerJavaHandler("a/B", "m", [&](const std::vector<std::string>&) { ++called; });
    engine::setAssetRoot(dir.string());
    engine::setWritablePath(dir.string());
    engine::setAppIdentity({"someone", "SomeGame"});
    engine::setAudio(engine::createNullAudio());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // effect is played.
    std::ofstream(dir / "loop.mp3") << "a sound";
    engine::audio().playEffect("loop.mp3", true);
    ASSERT_FALSE(engine::audio().playingEffects().empty());
    engine::Director::instance().runWithScene(engine::Scene::create());
    // One frame is run so that the scene passed to runWithScene really is the running one; the
    // assertion below proves there is something to reset.
    engine::Director::instance().mainLoop(1.0 / 60.0);
    ASSERT_NE(engine::Director::instance().runningScene(), nullptr);

    engine::resetProcessState();
    // Taken after the reset, so events sent during the reset itself do not count. Any later
    // increase would mean the sink is still attached.
    const int eventsBefore = sink.events;

    EXPECT_EQ(engine::traceSink(), nullptr);
    EXPECT_EQ(engine::Director::instance().runningScene(), nullptr);
    EXPECT_TRUE(engine::audio().playingEffects().empty());
    EXPECT_EQ(engine::assetRoot(), "");
    EXPECT_EQ(engine::appIdentity().organisation, "");
    // Compared with a default-constructed identity, so the test holds whatever the default name
    // is.
    EXPECT_EQ(engine::appIdentity().name, engine::AppIdentity{}.name);
    // With the presenters gone, the box and the question fall back to the log, which is silenced
    // here to keep stderr quiet.
    engine::setLogToStderr(false);
    engine::messageBox("m", "t");
    EXPECT_FALSE(engine::ask({"m", "t", {"Yes", "No"}, 0}).has_value());
    engine::postNotification("ping");
    // False means no handler was found for the class and method registered earlier.
    EXPECT_FALSE(engine::callStatic("a/B", "m", "()V"));
    engine::setLogToStderr(true);
    EXPECT_EQ(presented, 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(observed, 0);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(sink.events, eventsBefore);

    fs::remove_all(dir);
}

}  // namespace
