// Java calls without a VM: host handlers found by class and method, and the trace of every
// outgoing call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/java.h"
#include "engine/log.h"
#include "trace_recorder.h"

namespace {

using enginetest::fieldAs;
using enginetest::TraceRecorder;

constexpr const char* kActivity = "com/zerandim/Quimbletoft/Quimbletoft";
constexpr const char* kBridge = "org/example/AndroidJNI";
constexpr const char* kReturnsActivity = "()Lcom/zerandim/Quimbletoft/Quimbletoft;";
constexpr const char* kTakesString = "(Ljava/lang/String;)V";

class JavaRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setJavaVM(nullptr);
        engine::clearJavaHandlers();
        engine::setLogToStderr(false);
    }
    void TearDown() override {
        engine::clearJavaHandlers();
        engine::setLogToStderr(true);
    }
    // Registers a handler that records "method(args...)" into m_calls.
    void handle(const std::string& classPath, const std::string& method) {
        engine::registerJavaHandler(classPath, method, [this, method](const std::vector<std::string>& args) {
            std::string call = method + "(";
            for (size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + args[i];
            m_calls.push_back(call + ")");
        });
    }
    void expectEvent(const engine::TraceEvent& e, const std::string& cls, const std::string& method,
                     const std::string& signature, const std::vector<std::string>& args, bool found) {
        EXPECT_EQ(e.kind, "java");
        EXPECT_EQ(fieldAs<std::string>(e, "class"), cls);
        EXPECT_EQ(fieldAs<std::string>(e, "method"), method);
        EXPECT_EQ(fieldAs<std::string>(e, "signature"), signature);
        EXPECT_EQ(fieldAs<std::vector<std::string>>(e, "args"), args);
        EXPECT_EQ(fieldAs<bool>(e, "found"), found);
    }

    std::vector<std::string> m_calls;
    TraceRecorder m_trace;
};

TEST_F(JavaRegistryTest, CallsReachTheHandlerOfTheirClassAndMethod) {
    handle(kActivity, "hideMore");
    handle(kBridge, "SaveImageToGallery");

    EXPECT_TRUE(engine::callStatic(kActivity, "hideMore", kReturnsActivity));
    EXPECT_TRUE(engine::callStatic(kBridge, "SaveImageToGallery", kTakesString, {"/tmp/Image_Save.png"}));
    EXPECT_FALSE(engine::callStatic(kBridge, "hideMore", kReturnsActivity)) << "same method, other class";
    EXPECT_FALSE(engine::callStatic(kActivity, "showMore", kReturnsActivity));

    EXPECT_EQ(m_calls, (std::vector<std::string>{"hideMore()", "SaveImageToGallery(/tmp/Image_Save.png)"}));
    const auto events = m_trace.ofKind("java");
    ASSERT_EQ(events.size(), 4u) << "every call is reported, found or not";
    expectEvent(events[0], kActivity, "hideMore", kReturnsActivity, {}, true);
    expectEvent(events[1], kBridge, "SaveImageToGallery", kTakesString, {"/tmp/Image_Save.png"}, true);
    expectEvent(events[2], kBridge, "hideMore", kReturnsActivity, {}, false);
    expectEvent(events[3], kActivity, "showMore", kReturnsActivity, {}, false);
}

TEST_F(JavaRegistryTest, LookupThenCallIsReportedOnce) {
    handle(kBridge, "sendScreen");
    const engine::JavaMethodInfo found = engine::findStaticMethod(kBridge, "sendScreen", kTakesString);
    EXPECT_TRUE(found.found);
    EXPECT_TRUE(m_trace.ofKind("java").empty()) << "a found method is reported when it is called";
    EXPECT_TRUE(engine::callStaticMethod(found, {"Quimbletoft_HelloWorld"}));

    const engine::JavaMethodInfo missing = engine::findStaticMethod(kBridge, "setTrackerWithTrackingId", kTakesString);
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.classPath, kBridge);
    EXPECT_EQ(missing.method, "setTrackerWithTrackingId");
    EXPECT_FALSE(engine::callStaticMethod(missing, {"UA-1"})) << "a method not found is never called";

    EXPECT_EQ(m_calls, (std::vector<std::string>{"sendScreen(Quimbletoft_HelloWorld)"}));
    const auto events = m_trace.ofKind("java");
    ASSERT_EQ(events.size(), 2u);
    expectEvent(events[0], kBridge, "sendScreen", kTakesString, {"Quimbletoft_HelloWorld"}, true);
    expectEvent(events[1], kBridge, "setTrackerWithTrackingId", kTakesString, {}, false);
}

TEST_F(JavaRegistryTest, ArgumentsThatDoNotFitTheSignatureAreRefused) {
    handle(kBridge, "m");
    struct Case {
        const char* signature;
        std::vector<std::string> args;
        bool called;
    };
    const std::vector<Case> cases = {
        {"(Ljava/lang/String;)V", {"one"}, true},
        {"(Ljava/lang/String;Ljava/lang/String;)Z", {"one", "two"}, true},
        {"()I", {}, true},
        {"(Ljava/lang/String;)V", {}, false},
        {"()V", {"extra"}, false},
        {"(I)V", {"1"}, false},
        {"(Ljava/lang/Object;)V", {"x"}, false},
        {"not a signature", {}, false},
        {"(Ljava/lang/String;", {"x"}, false},
    };
    for (const Case& c : cases) {
        m_calls.clear();
        m_trace.clear();
        EXPECT_EQ(engine::callStatic(kBridge, "m", c.signature, c.args), c.called) << c.signature;
        EXPECT_EQ(m_calls.size(), c.called ? 1u : 0u) << c.signature;
        EXPECT_EQ(m_trace.ofKind("java").size(), 1u) << c.signature;
        EXPECT_EQ(m_trace.ofKind("log").size(), c.called ? 0u : 1u) << c.signature;
    }
}

TEST_F(JavaRegistryTest, HandlersCanBeReplacedAndRemoved) {
    handle(kActivity, "getInstance");
    int replaced = 0;
    engine::registerJavaHandler(kActivity, "getInstance", [&](const std::vector<std::string>&) { ++replaced; });
    EXPECT_TRUE(engine::callStatic(kActivity, "getInstance", kReturnsActivity));
    EXPECT_EQ(replaced, 1);
    EXPECT_TRUE(m_calls.empty());

    engine::registerJavaHandler(kActivity, "getInstance", nullptr);
    EXPECT_FALSE(engine::callStatic(kActivity, "getInstance", kReturnsActivity));
    handle(kActivity, "getInstance");
    engine::clearJavaHandlers();
    EXPECT_FALSE(engine::findStaticMethod(kActivity, "getInstance", kReturnsActivity).found);
    EXPECT_EQ(replaced, 1);
}

TEST_F(JavaRegistryTest, CallIsReportedBeforeTheHandlerRuns) {
    engine::registerJavaHandler(kBridge, "SaveImageAndroidJNI", [](const std::vector<std::string>& args) {
        engine::log("host shares %s", args.at(0).c_str());
    });
    ASSERT_TRUE(engine::callStatic(kBridge, "SaveImageAndroidJNI", kTakesString, {"Image_Save.png"}));
    const auto& events = m_trace.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, "java");
    EXPECT_EQ(events[1].kind, "log");
    EXPECT_EQ(fieldAs<std::string>(events[1], "text"), "host shares Image_Save.png");
}

}  // namespace
