// The bridge to the Java side: outgoing calls, the view-scale callback and the advertising
// callbacks.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>

#include <engine/user_defaults.h>

#include "bridge/Callbacks.h"
#include "bridge/GoogleAnalytics.h"
#include "bridge/JavaClasses.h"
#include "bridge/demoClass.h"
#include "game_fixture.h"
#include "shell/GameState.h"

namespace qt_test {
namespace {

using engine::UserDefaults;
using quimbletoft::readViewScaleNumber;

// Pairs a text with the reading expected from readViewScaleNumber. An empty `expected` means the
// text does not start with a number, which is a different answer from the number 0; atoi returns 0
// for both.
struct NumberCase {
    const char* text;
    std::optional<int> expected;
    bool atoiIsDefined;  // atoi's result is defined for this text (no overflow)
};

class ViewScaleNumberTest : public ::testing::TestWithParam<NumberCase> {};

// Checks each text against the table, then against atoi itself, so the table cannot drift from the
// behaviour it claims to match.
TEST_P(ViewScaleNumberTest, ReadsLikeAtoiAndClampsWhatAtoiCannot) {
    const auto& c = GetParam();
    EXPECT_EQ(readViewScaleNumber(c.text), c.expected);
    // The C standard leaves atoi's result undefined when the value does not fit an int, so
    // out-of-range texts are compared with the table alone. `value_or(0)` turns "no number" into
    // the 0 atoi gives: for "abc" both sides are 0.
    if (c.atoiIsDefined) {
        EXPECT_EQ(readViewScaleNumber(c.text).value_or(0), std::atoi(c.text));
    }
}

// Covers leading white space, a single sign, digits up to the first other character, and both int
// limits. A sign must be followed directly by a digit, so "- 5" and "+-3" hold no number, while
// "12abc" still reads as 12. One step past either limit stays at that limit.
INSTANTIATE_TEST_SUITE_P(
    Texts, ViewScaleNumberTest,
    ::testing::Values(NumberCase{"90", 90, true}, NumberCase{"0", 0, true}, NumberCase{"-0", 0, true},
                      NumberCase{"-5", -5, true}, NumberCase{"+7", 7, true}, NumberCase{"  42", 42, true},
                      NumberCase{"\t\n\v\f\r 13", 13, true}, NumberCase{"12abc", 12, true}, NumberCase{"3.9", 3, true},
                      NumberCase{"1e5", 1, true}, NumberCase{"007", 7, true}, NumberCase{"2147483647", INT_MAX, true},
                      NumberCase{"-2147483648", INT_MIN, true}, NumberCase{"2147483648", INT_MAX, false},
                      NumberCase{"-2147483649", INT_MIN, false},
                      NumberCase{"99999999999999999999999999", INT_MAX, false},
                      NumberCase{"-99999999999999999999999999", INT_MIN, false}, NumberCase{"abc", std::nullopt, true},
                      NumberCase{"", std::nullopt, true}, NumberCase{"+", std::nullopt, true},
                      NumberCase{"- 5", std::nullopt, true}, NumberCase{"+-3", std::nullopt, true},
                      NumberCase{"x90", std::nullopt, true}, NumberCase{"\xd9\xa3", std::nullopt, true}));

// One "ScaleMyView" call and what it must leave behind.
struct ScaleStep {
    const char* text;
    // The number read plus 1, stored even when the scale is refused: "149" leaves 150. A text
    // without a number leaves the old value. Being a float it cannot hold every large int: INT_MIN
    // + 1 is stored as -2147483648, which the "Huge" case expects.
    float scalePixelsAfter;
    std::optional<float> scaleRatioWritten;  // nothing = "Scale_Ratio" not written
    const char* logLine;                     // a line the call must log
};

// A run of calls within one game. The order of the steps matters, because each call scales with
// what the one before it stored; moving or removing a step changes the results expected from the
// steps after it.
struct ScaleCase {
    // Becomes the suffix of the test's name, so it must be unique within the table and hold only
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    // Written to the defaults before the first step. It decides which edge of the scene stays in
    // place and whether a negative scale loses its sign.
    bool adGravityBottom;
    std::vector<ScaleStep> steps;
    // The last scale that was accepted, not the last one worked out: "RangeEdges" ends at 1.5
    // although its final call came to 1.51.
    float finalSceneScaleY;
    // Where the scene is held while it is scaled: y 1 keeps the top edge in place and y 0 the
    // bottom edge.
    engine::Vec2 anchor;
};

// GameTest is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class ViewScalingTest : public GameTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ViewScalingTest, ScalesWithThePreviousValueThenStoresTheNewOne) {
    const auto& c = GetParam();
    startGame();
    UserDefaults::instance().setBool("Ad_Gravity_Bottom", c.adGravityBottom);
    for (const auto& step : c.steps) {
        SCOPED_TRACE(step.text);
        // The trace keeps growing over the whole test, so each step searches only from here.
        // Otherwise the third call of "RepeatedNinety", which must write nothing, would find the
        // 0.92 written by the second.
        const size_t before = trace.events.size();
        quimbletoft::callbacks::ScaleMyView(step.text);
        EXPECT_FLOAT_EQ(ScalePixels, step.scalePixelsAfter);
        // Stays empty unless this step writes "Scale_Ratio"; should it be written more than once,
        // the last value counts.
        std::optional<float> written;
        bool logged = false;
        for (size_t i = before; i < trace.events.size(); ++i) {
            const auto& e = trace.events[i];
            if (e.kind == "defaults" && stringField(e, "key") == "Scale_Ratio")
                written = static_cast<float>(numberField(e, "value"));
            // The whole line must match, but it may stand anywhere among the step's log lines,
            // since one call can log several.
            if (e.kind == "log" && stringField(e, "text") == step.logLine) logged = true;
        }
        EXPECT_EQ(written.has_value(), step.scaleRatioWritten.has_value());
        // A failed EXPECT does not end the test, so both optionals are checked again before they
        // are read.
        if (written && step.scaleRatioWritten) {
            EXPECT_FLOAT_EQ(*written, *step.scaleRatioWritten);
        }
        EXPECT_TRUE(logged) << step.logLine;
        wait(0.6);  // let the 0.5 s scale action finish
    }
    // The tolerance grows with the scale, because the value is reached through an action over many
    // frames and may carry a little float rounding.
    EXPECT_NEAR(running()->scaleY(), c.finalSceneScaleY, 1e-6 * c.finalSceneScaleY);
    // Only the height follows the banner; the width must stay as it was after any number of calls.
    EXPECT_FLOAT_EQ(running()->scaleX(), 1.0f);
    EXPECT_EQ(running()->anchorPoint(), c.anchor);
}

// A step's scale is the ScalePixels left by the step before, plus 1, over 100; its own text only
// matters to the next step. In "RangeEdges", "48" leaves 49, so "147" scales to 0.50 and leaves
// 148, and "148" scales to 1.49. With the banner at the top the sign is dropped: "-90" leaves -89,
// and -88 / 100 becomes 0.88.
INSTANTIATE_TEST_SUITE_P(
    Callbacks, ViewScalingTest,
    ::testing::Values(
        // The first call scales with the start value 100: 1.01; the second with 91: 0.92;
        // the same value again starts no action and writes nothing.
        ScaleCase{"RepeatedNinety",
                  true,
                  {{"90", 91.0f, 1.01f, "90 View Scale"},
                   {"90", 91.0f, 0.92f, "Scale : 0.920000"},
                   {"90", 91.0f, std::nullopt, "90 View Scale"}},
                  0.92f,
                  {0.5f, 1.0f}},
        // Banner at the top: the bottom edge stays, and the sign is dropped.
        ScaleCase{"TopBanner",
                  false,
                  {{"-90", -89.0f, 1.01f, "Scale :e 100.000000"}, {"7", 8.0f, 0.88f, "Scale : 0.880000"}},
                  0.88f,
                  {0.5f, 0.0f}},
        // The edges of the range a banner can ask for are kept; a step past them is refused
        // like a scale of zero.
        ScaleCase{"RangeEdges",
                  true,
                  {{"48", 49.0f, 1.01f, "48 View Scale"},
                   {"147", 148.0f, 0.5f, "Scale : 0.500000"},
                   {"148", 149.0f, 1.49f, "Scale : 1.490000"},
                   {"0", 1.0f, 1.5f, "Scale : 1.500000"},
                   {"149", 150.0f, std::nullopt, "Scale : 0.020000 refused, the view keeps its scale"},
                   {"0", 1.0f, std::nullopt, "Scale : 1.510000 refused, the view keeps its scale"}},
                  1.5f,
                  {0.5f, 1.0f}},
        // "-1" left a strip of 0.01 of the screen: refused with the banner at the top too.
        ScaleCase{"TinyRefused",
                  false,
                  {{"-5", -4.0f, 1.01f, "-5 View Scale"},
                   {"7", 8.0f, std::nullopt, "Scale : 0.030000 refused, the view keeps its scale"}},
                  1.01f,
                  {0.5f, 0.0f}},
        // Banner at the bottom and a count of -2 or below: the scale would be -0.03, which
        // would turn the game upside down; it is refused and nothing changes.
        ScaleCase{"NegativeRefused",
                  true,
                  {{"50", 51.0f, 1.01f, "50 View Scale"},
                   {"-5", -4.0f, 0.52f, "-5 View Scale"},
                   {"7", 8.0f, std::nullopt, "Scale : -0.030000 refused, the view keeps its scale"}},
                  0.52f,
                  {0.5f, 1.0f}},
        // -2 gives exactly zero with the banner at the top: a collapsed view, refused too.
        ScaleCase{"ZeroRefused",
                  false,
                  {{"-2", -1.0f, 1.01f, "-2 View Scale"},
                   {"9", 10.0f, std::nullopt, "Scale : 0.000000 refused, the view keeps its scale"}},
                  1.01f,
                  {0.5f, 0.0f}},
        // A text that is not a number changes nothing at all.
        ScaleCase{
            "NotANumber",
            true,
            {{"80", 81.0f, 1.01f, "80 View Scale"},
             {"banner", 81.0f, std::nullopt, "ScaleMyView: \"banner\" is not a number, the view scale is unchanged"},
             {"", 81.0f, std::nullopt, "ScaleMyView: \"\" is not a number, the view scale is unchanged"}},
            1.01f,
            {0.5f, 1.0f}},
        // A number beyond the int range is clamped; adding 1 does not overflow; the scale of
        // 21,474,836 it would give is refused.
        ScaleCase{
            "Huge",
            true,
            {{"99999999999999", 2147483648.0f, 1.01f, "2147483647 View Scale"},
             {"-99999999999999", -2147483648.0f, std::nullopt,
              "Scale : 21474836.000000 refused, the view keeps its scale"},
             {"2147483647", 2147483648.0f, std::nullopt, "Scale : -21474836.000000 refused, the view keeps its scale"}},
            1.01f,
            {0.5f, 1.0f}}),
    [](const auto& p) { return std::string(p.param.name); });

// With no scene to scale yet, the callback must still do its sums and keep the result. Two calls
// are needed to tell the values apart: the first gives 1.01, the second (91 + 1) / 100 = 0.92, and
// the scene must show the second.
TEST_F(GameTest, ViewScaleBeforeTheFirstFrameIsStoredForTheFirstScene) {
    launch();
    // Proves the precondition: launching alone runs no scene, so both calls below really come
    // before the first one.
    ASSERT_EQ(running(), nullptr);
    quimbletoft::callbacks::ScaleMyView("90");
    quimbletoft::callbacks::ScaleMyView("90");
    frames(1);
    ASSERT_EQ(runningClass(), "SplashActivity");
    // Read after a single frame, so the stored scale must be on the scene as it appears and not
    // grow there over half a second.
    EXPECT_FLOAT_EQ(running()->scaleY(), 0.92f);
}

TEST_F(GameTest, AdvertisingCallbacksShowTheirMessageAndStoreAvailability) {
    startGame();
    quimbletoft::callbacks::isAdColonyAdAvailable();
    // The fallback passed to getBool is the opposite of the expected value, here and below, so a
    // key that was never written fails the check.
    EXPECT_TRUE(UserDefaults::instance().getBool("isAdColonyAdAvailable", false));
    quimbletoft::callbacks::AdColonyVideoShown();
    UserDefaults::instance().reload();  // flushed, not only set
    EXPECT_FALSE(UserDefaults::instance().getBool("isAdColonyAdAvailable", true));
    EXPECT_EQ(messageBoxes, (std::vector<std::string>{"AdColony ad Available|AdColony ad Available",
                                                      "AdColony Video Compelte|AdColony Video Compelte"}));

    quimbletoft::callbacks::saveShareCallback();
    EXPECT_EQ(trace.logs().back(), "Sharing Done");
}

// One call from the game to Java and how it must look on arrival. The same rows serve the test
// with the method present and the one with it removed.
struct OutgoingCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and write
    // their arguments out themselves.
    void (*call)();
    const char* classPath;
    const char* method;
    // A JNI signature: parameter types in brackets, then the return type. JNI looks a method up by
    // name and signature together, so a wrong one finds nothing even when the name is right.
    const char* signature;
    // The arguments as the trace shows them, which need not be what was passed: the tracking id
    // "UA-1" must appear as "<hidden>".
    std::vector<std::string> args;
};

class OutgoingCallTest : public GameTest, public ::testing::WithParamInterface<OutgoingCase> {};

// A call whose method is missing is still reported whole, arguments included.
TEST_P(OutgoingCallTest, MissingMethodIsReportedWithItsArgumentsAndSkipped) {
    const auto& c = GetParam();
    removeJavaMethod(c.method);
    c.call();
    // `javaCalls` holds calls that reached a method, while the trace also records attempts that
    // found none; a removed method must leave the first empty and the second with one entry.
    EXPECT_TRUE(javaCalls.empty());
    const auto calls = trace.ofKind("java");
    // ASSERT rather than EXPECT, because the lines below index the first entry.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(stringField(*calls[0], "method"), c.method);
    EXPECT_EQ(numberField(*calls[0], "found"), 0.0);
    EXPECT_EQ(std::get<std::vector<std::string>>(*field(*calls[0], "args")), c.args);
}

TEST_P(OutgoingCallTest, ReachesTheJavaMethodWithItsSignature) {
    const auto& c = GetParam();
    c.call();
    const auto calls = trace.ofKind("java");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(stringField(*calls[0], "class"), c.classPath);
    EXPECT_EQ(stringField(*calls[0], "method"), c.method);
    EXPECT_EQ(stringField(*calls[0], "signature"), c.signature);
    const auto* args = field(*calls[0], "args");
    // `field` returns a pointer that is null when the event has no such field, so this must stop
    // the test before the pointer is followed.
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(std::get<std::vector<std::string>>(*args), c.args);
}

// No parameters, and an object of the activity's class as the result; shared by all the rows
// without arguments.
constexpr const char* kReturnsActivity = "()Lcom/zerandim/Quimbletoft/Quimbletoft;";
constexpr const char* kTakesString = "(Ljava/lang/String;)V";

// Mainly checks that each C++ function picks the right Java method: the popup call has a row for
// true and one for false because its flag selects between two methods and is not passed on as an
// argument.
INSTANTIATE_TEST_SUITE_P(demoClass, OutgoingCallTest,
                         ::testing::Values(OutgoingCase{"ShowMore",
                                                        [] { demoClass::Promotion_ShowMoreButton(); },
                                                        quimbletoft::java::kActivityClass,
                                                        "showMore",
                                                        kReturnsActivity,
                                                        {}},
                                           OutgoingCase{"HideMore",
                                                        [] { demoClass::Promotion_HideMoreButton(); },
                                                        quimbletoft::java::kActivityClass,
                                                        "hideMore",
                                                        kReturnsActivity,
                                                        {}},
                                           OutgoingCase{"PopupShown",
                                                        [] { demoClass::Promotion_ShowHomeScreenPopup(true); },
                                                        quimbletoft::java::kActivityClass,
                                                        "mainScreenTrue",
                                                        kReturnsActivity,
                                                        {}},
                                           OutgoingCase{"PopupHidden",
                                                        [] { demoClass::Promotion_ShowHomeScreenPopup(false); },
                                                        quimbletoft::java::kActivityClass,
                                                        "mainScreenFalse",
                                                        kReturnsActivity,
                                                        {}},
                                           OutgoingCase{"GetInstance",
                                                        [] { demoClass::getInstance(); },
                                                        quimbletoft::java::kActivityClass,
                                                        "getInstance",
                                                        kReturnsActivity,
                                                        {}},
                                           OutgoingCase{"Share",
                                                        [] { demoClass::Open_Share_Sheet(); },
                                                        quimbletoft::java::kBridgeClass,
                                                        "SaveImageAndroidJNI",
                                                        kTakesString,
                                                        {"Image_Save.png"}},
                                           OutgoingCase{"Gallery",
                                                        [] { demoClass::saveToGallry("/data/photo.png"); },
                                                        quimbletoft::java::kBridgeClass,
                                                        "SaveImageToGallery",
                                                        kTakesString,
                                                        {"/data/photo.png"}},
                                           OutgoingCase{"Tracker",
                                                        [] { GoogleAnalytics::setTrackerWithTrackingId("UA-1"); },
                                                        quimbletoft::java::kAnalyticsClass,
                                                        "setTrackerWithTrackingId",
                                                        kTakesString,
                                                        {"<hidden>"}},
                                           OutgoingCase{"Screen",
                                                        [] { GoogleAnalytics::sendScreen("Quimbletoft_x"); },
                                                        quimbletoft::java::kAnalyticsClass,
                                                        "sendScreen",
                                                        kTakesString,
                                                        {"Quimbletoft_x"}}),
                         [](const auto& p) { return std::string(p.param.name); });

// The parameter says whether the Java method exists: true leaves it in place, false removes it
// before the call.
class GetInstanceTest : public GameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GetInstanceTest, LogsBothLinesAroundTheCallWhetherOrNotTheMethodExists) {
    if (!GetParam()) removeJavaMethod("getInstance");
    demoClass::getInstance();
    // The exact count matters as much as the order: log, Java call, log, and nothing else. The
    // second line must follow even when the method was not found, so a failed lookup may not cut
    // the function short.
    ASSERT_EQ(trace.events.size(), 3u);
    EXPECT_EQ(trace.events[0].kind, "log");
    EXPECT_EQ(stringField(trace.events[0], "text"), "Open Web View......");
    EXPECT_EQ(trace.events[1].kind, "java");
    EXPECT_EQ(numberField(trace.events[1], "found"), GetParam() ? 1.0 : 0.0);
    EXPECT_EQ(stringField(trace.events[2], "text"), "Back Key Click");
    EXPECT_EQ(javaCalls.size(), GetParam() ? 1u : 0u);
}

// Bool() supplies false and true; the name function turns them into "Missing" and "Present", so a
// failure says which of the two broke.
INSTANTIATE_TEST_SUITE_P(Method, GetInstanceTest, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "Present" : "Missing"); });

}  // namespace
}  // namespace qt_test
