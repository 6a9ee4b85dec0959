// The log, the message box and notifications: what reaches standard error and the trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform.h"
#include "trace_recorder.h"

namespace {

using enginetest::fieldAs;
using enginetest::hasField;
using enginetest::TraceRecorder;

// Stderr output is a process-wide switch, so it is turned off for each test and back on
// afterwards; otherwise the setting would carry over into later tests. The trace recorder is a
// member, so it is already listening when SetUp runs and outlives TearDown.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogToStderr(false); }
    void TearDown() override { engine::setLogToStderr(true); }
    TraceRecorder m_trace;
};

TEST_F(LogTest, FormattedLinesReachTheTraceExactly) {
    // The writers capture nothing, which lets each lambda convert to a plain function pointer.
    struct Case {
        std::string expected;
        void (*write)();
    };
    // Line breaks are replaced after formatting: the third case has one newline in the format and
    // one supplied through %c, and both come out as spaces. Each character is replaced separately,
    // so "\r\n" leaves two spaces. logLine takes its text as it is, so its %d survives, while %f
    // prints 0.92 with six decimals.
    const std::vector<Case> cases = {
        {"plain", [] { engine::log("plain"); }},
        {"5 View Scale", [] { engine::log("%d View Scale", 5); }},
        {"Scale : 0.920000", [] { engine::log("Scale : %f", 0.92); }},
        {"two lines become one", [] { engine::log("two lines\nbecome%cone", '\n'); }},
        {"windows line end  ", [] { engine::log("windows line end\r\n"); }},
        {"%d stays literal", [] { engine::logLine("%d stays literal"); }},
        {"a b", [] { engine::logLine("a\nb"); }},
    };
    for (const Case& c : cases) {
        // Events pile up in the recorder, so it is emptied per case to make the count of exactly
        // one line meaningful.
        m_trace.clear();
        c.write();
        const auto logs = m_trace.ofKind("log");
        ASSERT_EQ(logs.size(), 1u) << c.expected;
        EXPECT_EQ(fieldAs<std::string>(logs[0], "text"), c.expected);
        EXPECT_FALSE(hasField(logs[0], "tag")) << "plain log lines carry no tag";
    }
}

TEST_F(LogTest, LongLinesAreNotCut) {
    const std::string longText(5000, 'x');
    // The formatted line is 5002 characters, 5000 plus the two brackets, so a fixed buffer of a
    // few kilobytes would show up here as a shortened text.
    engine::log("<%s>", longText.c_str());
    const auto logs = m_trace.ofKind("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(fieldAs<std::string>(logs[0], "text"), "<" + longText + ">");
}

TEST_F(LogTest, StderrGetsTheLineUnlessSilenced) {
    engine::setLogToStderr(true);
    ::testing::internal::CaptureStderr();
    engine::log("to stderr %d", 1);
    // The line break at the end is added by the log itself; the format has none.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "to stderr 1\n");

    engine::setLogToStderr(false);
    ::testing::internal::CaptureStderr();
    engine::log("silenced %d", 2);
    engine::androidLog(3, "Tag", "silenced too");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // The recorder was not cleared between the two halves, so it holds the one printed line and
    // the two silenced ones.
    EXPECT_EQ(m_trace.ofKind("log").size(), 3u) << "the trace sees silenced lines";
}

TEST_F(LogTest, AndroidLogCarriesPriorityAndTag) {
    engine::setLogToStderr(true);
    ::testing::internal::CaptureStderr();
    engine::androidLog(3, "GoogleAnalyticsJni", "Failed to find static method of %s", "sendScreen");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Only the presence of tag and message is checked, which leaves the layout of the stderr line
    // free to change. The trace fields below are compared exactly.
    EXPECT_NE(err.find("GoogleAnalyticsJni"), std::string::npos);
    EXPECT_NE(err.find("Failed to find static method of sendScreen"), std::string::npos);

    const auto logs = m_trace.ofKind("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(fieldAs<std::string>(logs[0], "text"), "Failed to find static method of sendScreen");
    EXPECT_EQ(fieldAs<int64_t>(logs[0], "priority"), 3);
    EXPECT_EQ(fieldAs<std::string>(logs[0], "tag"), "GoogleAnalyticsJni");
}

// The engine keeps the presenter beyond the test body, and the presenter here captures the test's
// locals by reference. TearDown removes it so that no later message box calls into a dead stack
// frame.
class MessageBoxTest : public ::testing::Test {
protected:
    void TearDown() override { engine::setMessageBoxPresenter(nullptr); }
    TraceRecorder m_trace;
};

TEST_F(MessageBoxTest, PresenterGetsMessageAndTitle) {
    std::vector<std::pair<std::string, std::string>> shown;
    engine::setMessageBoxPresenter([&](const std::string& m, const std::string& t) { shown.emplace_back(m, t); });
    engine::messageBox("AdColony ad Available", "Title");

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "AdColony ad Available");
    EXPECT_EQ(shown[0].second, "Title");
    const auto boxes = m_trace.ofKind("messageBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(fieldAs<std::string>(boxes[0], "message"), "AdColony ad Available");
    EXPECT_EQ(fieldAs<std::string>(boxes[0], "title"), "Title");
    EXPECT_TRUE(m_trace.ofKind("log").empty()) << "a presented box is not logged";
}

TEST_F(MessageBoxTest, WithoutPresenterTheMessageIsLoggedOnce) {
    // With no presenter the message goes to the log, so stderr is silenced around the call to keep
    // the test output quiet. The trace still records both a messageBox event and a log event.
    engine::setLogToStderr(false);
    engine::messageBox("AdColony Video Compelte", "AdColony Video Compelte");
    engine::setLogToStderr(true);
    EXPECT_EQ(m_trace.ofKind("messageBox").size(), 1u);
    const auto logs = m_trace.ofKind("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(fieldAs<std::string>(logs[0], "text").find("AdColony Video Compelte"), std::string::npos);
}

TEST_F(MessageBoxTest, AQuestionGetsThePresentersAnswerAndTracesIt) {
    const engine::Question question{"Do you want to stop playing?", "Quit Quimbletoft?", {"Quit", "Keep playing"}, 1};
    // The presenter's answer, one that names no button, and a presenter that cannot show the box.
    const std::pair<std::optional<size_t>, std::optional<size_t>> cases[] = {
        {0, 0}, {1, 1}, {7, std::nullopt}, {std::nullopt, std::nullopt}};
    for (const auto& [given, expected] : cases) {
        m_trace.clear();
        std::vector<engine::Question> shown;
        // given is a structured binding, which lambdas could not capture directly before C++20,
        // hence the named copy. shown is captured by reference and lives for one pass only, so
        // each pass installs a new presenter.
        engine::setQuestionPresenter([&, given = given](const engine::Question& q) {
            shown.push_back(q);
            return given;
        });
        EXPECT_EQ(engine::ask(question), expected);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].buttons, question.buttons);
        EXPECT_EQ(shown[0].defaultButton, 1u);
        const auto boxes = m_trace.ofKind("messageBox");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(fieldAs<std::string>(boxes[0], "title"), "Quit Quimbletoft?");
        EXPECT_EQ(fieldAs<std::vector<std::string>>(boxes[0], "buttons"), question.buttons);
        // Only an accepted index can be used to look up the button text that the trace should
        // carry.
        if (expected) {
            EXPECT_EQ(fieldAs<std::string>(boxes[0], "answer"), question.buttons[*expected]);
        }
        EXPECT_TRUE(m_trace.ofKind("log").empty());
    }
    // TearDown clears only the message box presenter, so the question presenter has to be removed
    // here.
    engine::setQuestionPresenter(nullptr);
}

TEST_F(MessageBoxTest, AQuestionWithoutPresenterHasNoAnswerAndIsLogged) {
    engine::setLogToStderr(false);
    // No answer is an empty optional, not the default button 1, so a caller can tell it from a
    // real choice.
    EXPECT_EQ(engine::ask({"Stop?", "Quit", {"Quit", "Keep playing"}, 1}), std::nullopt);
    engine::setLogToStderr(true);
    EXPECT_EQ(m_trace.ofKind("messageBox").size(), 1u);
    EXPECT_EQ(m_trace.ofKind("log").size(), 1u);
}

// Handlers capture test locals by reference, so every observer added through observe is removed
// when the test ends. A test may also remove one itself; its id stays in the list and is then
// removed a second time.
class NotificationTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (int id : m_ids) engine::removeObserver(id);
    }
    int observe(const std::string& name, std::function<void()> handler) {
        const int id = engine::addObserver(name, std::move(handler));
        m_ids.push_back(id);
        return id;
    }
    TraceRecorder m_trace;
    std::vector<int> m_ids;
};

TEST_F(NotificationTest, ObserversOfTheNameRunInOrderAdded) {
    std::vector<std::string> calls;
    observe("event_come_to_foreground", [&] { calls.push_back("first"); });
    observe("other", [&] { calls.push_back("other"); });
    observe("event_come_to_foreground", [&] { calls.push_back("second"); });

    engine::postNotification("event_come_to_foreground");
    // The handler for "other" was added between the two but stays silent, as only the posted name
    // is matched.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    const auto posted = m_trace.ofKind("notification");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(fieldAs<std::string>(posted[0], "name"), "event_come_to_foreground");

    engine::postNotification("nobody listens");
    EXPECT_EQ(m_trace.ofKind("notification").size(), 2u) << "a post without observers is still reported";
}

TEST_F(NotificationTest, RemovalTakesEffectAtOnceEvenDuringAPost) {
    std::vector<std::string> calls;
    // Declared ahead of both observers because the first handler needs the id of the second, which
    // is known only once that one is added. The capture by reference lets it see the later value.
    int second = 0;
    const int first = observe("n", [&] {
        calls.push_back("first");
        engine::removeObserver(second);
        observe("n", [&] { calls.push_back("added during the post"); });
    });
    second = observe("n", [&] { calls.push_back("second"); });

    engine::postNotification("n");
    // The second observer was removed before its turn, and the one added by the first handler
    // waits for the next post.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));

    calls.clear();
    // Without this the first handler would run again and add yet another observer.
    engine::removeObserver(first);
    engine::postNotification("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"added during the post"}));
}

}  // namespace
