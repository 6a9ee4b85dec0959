// The baths of both pets on the null renderer: the tool table, the shampoo, towel and tissue
// stories, the cream and rinse rules, the valve, which sounds each step cuts, the scene's
// z-orders, navigation with Level_Maintain, the reset on entry and the dump of the state.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <stdexcept>

#include <engine/audio.h>
#include <engine/menu.h>
#include <engine/sprite.h>

#include "bath/Bath.h"
#include "bath/BathProfile.h"
#include "game_fixture.h"
#include "shell/GameState.h"
#include "shell/Screens.h"

namespace qt_test {
namespace {

using quimbletoft::Bath;
using quimbletoft::BathProfile;
using quimbletoft::ShampooStep;

// Places in design units, picked on the pictures' boxes.
constexpr engine::Vec2 kOnHair{600, 560};   // over the hair overlay (and the pet)
constexpr engine::Vec2 kOnBelly{592, 200};  // over the pet, the towel clear of the hair
// Strokes with the bottle begin here, away from the hair, so the pull onto the hair comes from the
// moves and not from the first touch.
constexpr engine::Vec2 kOnBackground{150, 150};

// What each pet's bath must show, written out here rather than read back from the profile
// under test, so a wrong profile value fails.
struct PetBath {
    bool panda;  // its cream and tissue buttons move when pressed; its pop-up call comes first
    const char* cream1Mask;
    const char* cream2Mask;
    const char* cream2Hair;
    const char* happyFrame;
    engine::Vec2 shampooItemAt, tissueTarget, noseDropAt, noseDropTarget;
};
// The values follow the field order of PetBath. The nose drop's target lies 5 units below its
// start, 420 to 415 here, and 350 to 345 for the panda.
constexpr PetBath kPenguinExpected{false,
                                   "dirt_mask.png",
                                   "pimple_mask.png",
                                   "santa_Dry_Hair_bath_ipad.png",
                                   "penguin_happy_bath1.png",
                                   {-470, -50},
                                   {875, 100},
                                   {605, 420},
                                   {605, 415}};
// The shampoo button starts at y -30 here but must end at -50 once pressed (see kTools), while the
// penguin's is at -50 from the start.
constexpr PetBath kPandaExpected{true,
                                 "dirt_mask_panda.png",
                                 "mask_panda2.png",
                                 "Cat_Dry_Hair_bath_ipad.png",
                                 "panda_happy1.png",
                                 {-470, -30},
                                 {875, 250},
                                 {605, 350},
                                 {605, 345}};

// Runs each TEST_P below once per pet. The members are public and the using lines re-export
// protected ones because the case tables hold lambdas that take a BathTest&: a derived test may
// reach protected members only through its own type, not through a reference to its base.
class BathTest : public GameTest, public ::testing::WithParamInterface<const BathProfile*> {
public:
    // The game is started first so that the handlers, the trace and the director exist; the bath
    // is then switched to directly, without walking through the menus.
    void SetUp() override {
        GameTest::SetUp();
        startGame();
        enterBath();
    }
    using GameTest::back;
    using GameTest::centreOf;
    using GameTest::down;
    using GameTest::press;
    using GameTest::stroke;
    using GameTest::up;
    using GameTest::wait;
    // A fresh bath of the pet, with nothing playing and nothing recorded yet.
    void enterBath() {
        // Effects still sounding from an earlier bath would show up in playing(), so they are cut
        // before the switch. The Java calls and events are cleared last, after the first frame, so
        // what entry itself records is gone too; a test that looks at entry must call switchTo()
        // on its own. A failed ASSERT leaves only this method, and the calling test runs on.
        engine::audio().stopAllEffects();
        ASSERT_TRUE(quimbletoft::switchTo(profile().screen));
        // One frame makes the new scene the running one before its class is checked.
        frames(1);
        ASSERT_EQ(runningClass(), quimbletoft::screenClassName(profile().screen));
        javaCalls.clear();
        trace.events.clear();
    }

    // Picks the shampoo, drags the bottle onto the hair and squeezes it three times: the foam
    // hand is out, following the finger.
    void squeezeThreeTimes() {
        // The first half second lets the bottle come in, and the stroke leaves it let go over the
        // hair, in step Dragged. Each tap is then one squeeze, and the 0.7 s after it lets the
        // tilt end before the next tap. The third squeeze switches to the foam hand.
        press("shampooItem");
        wait(0.5);
        stroke(kOnBackground, kOnHair, 4);
        for (int squeeze = 1; squeeze <= 3; ++squeeze) {
            tap(kOnHair);
            wait(0.7);
        }
    }

    const BathProfile& profile() const { return *GetParam(); }
    // Every screen other than Level4_Cat_Bath gets the penguin's values, so a further pet needs
    // its own table and its own branch here.
    const PetBath& expected() const {
        return profile().screen == quimbletoft::ScreenClass::Level4_Cat_Bath ? kPandaExpected : kPenguinExpected;
    }
    // Throws because an ASSERT cannot be used in a method that returns a value; gtest turns the
    // exception into a failure of the running test.
    Bath& bath() const {
        auto* b = dynamic_cast<Bath*>(screen());
        if (b == nullptr) throw std::runtime_error("no bath running");
        return *b;
    }
    // The bath's nodes by name, and its members through its dump, as a reader of a run's dump
    // sees them.
    engine::Sprite& sprite(const std::string& name) const {
        // Fails by exception for a missing name and also for a node that is not a sprite, so
        // callers can chain calls without a null check.
        auto* s = dynamic_cast<engine::Sprite*>(find(name));
        if (s == nullptr) throw std::runtime_error("no sprite " + name);
        return *s;
    }
    // A new dump is made at each call, so the value is current and must be read again after every
    // touch. The member found points into the local dump and is therefore returned as a copy.
    engine::StateValue dumped(const std::string& member) const {
        const engine::StateValue all = bath().describeState();
        const engine::StateValue* v = all.member(member);
        if (v == nullptr) throw std::runtime_error("no member " + member);
        return *v;
    }
    // A whole number or flag of the dump.
    int64_t state(const std::string& member) const {
        // Flags become 0 or 1 so that a test can compare any of these members with a plain number,
        // whichever of the two kinds the dump uses.
        const engine::StateValue v = dumped(member);
        return v.kind() == engine::StateValue::Kind::Bool ? (v.asBool() ? 1 : 0) : v.asInt();
    }
    bool flag(const std::string& member) const { return dumped(member).asBool(); }
    unsigned soundId(const std::string& member) const { return static_cast<unsigned>(state(member)); }
    // The dump holds the step as a number, so this cast relies on it being the enumerator's own
    // value.
    ShampooStep shampooStep() const { return static_cast<ShampooStep>(state("shampooStep")); }
    // The first frame of the pet's current mood.
    std::string moodFrame() const { return dumped("moodAnimation").member("frames")->asList().front().asText(); }
    // Audio calls since the trace was last cleared, as "op:name" ("stop:" for a stop by id).
    std::vector<std::string> audioOps() const {
        // Preloads are left out because they neither start nor cut a sound. A stop of everything
        // has no name and reads "stopAll:", while a started sound reads like "play:Shower.m4a".
        std::vector<std::string> ops;
        for (const auto* e : trace.ofKind("audio")) {
            const std::string op = stringField(*e, "op");
            if (op != "preload") ops.push_back(op + ":" + stringField(*e, "name"));
        }
        return ops;
    }
    // Asks the audio engine and not the trace, so a sound that was started and has since been cut
    // counts as not playing.
    bool playing(const std::string& sound) const {
        for (const auto& e : engine::audio().playingEffects())
            if (e.name == sound) return true;
        return false;
    }
    // Names of the layer's direct children from the back to the front: the last one is drawn on
    // top. Nodes deeper in the tree, such as the buttons inside a menu, are not listed.
    std::vector<std::string> drawOrder() const {
        std::vector<std::string> names;
        for (const auto& child : screen()->children()) names.push_back(child->name());
        return names;
    }
    // A name that is not in the list gives order.size(), larger than every real index, so as the
    // left side of an EXPECT_LT it fails the comparison.
    size_t indexIn(const std::vector<std::string>& order, const std::string& name) const {
        return static_cast<size_t>(std::find(order.begin(), order.end(), name) - order.begin());
    }
};

const BathProfile* const kPets[] = {&quimbletoft::kPenguinBath, &quimbletoft::kPandaBath};
// The screen's class name becomes the suffix of the test name. gtest needs these suffixes to be
// unique, so two profiles must not share a screen.
std::string petName(const ::testing::TestParamInfo<const BathProfile*>& p) {
    return std::string(quimbletoft::screenClassName(p.param->screen));
}

// --- The tool table ---------------------------------------------------------------------

struct ToolCase {
    // Node name of the button that is pressed; the remaining fields are what must hold right after
    // that press.
    const char* item;
    ShampooStep shampooStep;
    int towelMode, tissueMode;
    bool creamMode;
    int creamKind;  // -1: unchanged
    // True where the press sets both creamed flags to 0, false where they keep what they held
    // before. The shower must keep them because they decide what it rinses, and each cream button
    // must keep the other cream's flag.
    bool clearsCreamed;
    // Where the pressed button ends: the penguin's and the panda's place.
    engine::Vec2 penguinAt, pandaAt;
};

// The places are those after one press in a fresh bath. The hand mode has no column because every
// one of these presses must leave it at 0.
const ToolCase kTools[] = {
    {"showerItem", ShampooStep::None, 0, 0, false, -1, false, {-470, 150}, {-470, 150}},
    {"shampooItem", ShampooStep::Ready, 0, 0, false, -1, true, {-470, -50}, {-470, -50}},
    {"towelItem", ShampooStep::None, 1, 0, false, -1, true, {-470, -270}, {-470, -270}},
    {"cream1Item", ShampooStep::None, 0, 0, true, 1, false, {470, 200}, {480, 150}},
    {"cream2Item", ShampooStep::None, 0, 0, true, 2, false, {470, -10}, {480, -50}},
    {"tissueItem", ShampooStep::None, 0, 1, false, -1, true, {470, -220}, {480, -270}},
};

// Where a child may be when pressing a tool button, reached by touches: between them every tool
// mode is on, the creams have left their kind and both creamed flags, and the foam hand is out
// in the bath.
struct BusyCase {
    const char* name;
    // Gets a freshly entered bath and leaves it in the named situation, using touches and waits
    // only, so the states are ones a player can reach.
    std::function<void(BathTest&)> reach;
};

// Crosses 5 starting situations with 6 buttons, which makes 30 fresh baths for each pet. Modes and
// flags are read before the press, partly to prove that the situation was really reached and
// partly as the values that unchanged members are compared with.
TEST_P(BathTest, EveryToolButtonSetsTheModesAndFlagsOfItsRow) {
    const BusyCase busy[] = {
        {"bottle dragged",
         [](BathTest& t) {
             t.press("shampooItem");
             t.wait(0.5);
             t.stroke(kOnBackground, kOnHair, 4);
         }},
        {"hand rubbing",
         [](BathTest& t) {
             // After the third squeeze the foam hand follows the finger, so this stroke ends with
             // the hand at exactly {300, 300}, the place the handOut check looks for.
             t.squeezeThreeTimes();
             t.stroke(kOnHair, {300, 300}, 2);
         }},
        {"towel out",
         [](BathTest& t) {
             t.press("towelItem");
             t.wait(0.5);
         }},
        {"tissue out",
         [](BathTest& t) {
             // The tissue needs longer than the bottle and the towel, which are in place after 0.5
             // s.
             t.press("tissueItem");
             t.wait(1.1);
         }},
        {"both creams rubbed",
         [](BathTest& t) {
             // The second cream button keeps the first cream's flag, so after both strokes
             // dirtCreamed and pimpleCreamed are 1 together.
             t.press("cream1Item");
             t.stroke({500, 300}, {560, 300}, 3);
             t.press("cream2Item");
             t.stroke({500, 300}, {560, 300}, 3);
         }},
    };
    // Each of these turns true once some case had that mode or flag on before its press. Without
    // them, a situation that silently stopped working would let the checks for "off" pass without
    // testing anything.
    bool dragged = false, towel = false, hand = false, tissue = false, cream = false, creamed = false;
    bool handOut = false;
    for (const BusyCase& from : busy) {
        for (const ToolCase& c : kTools) {
            SCOPED_TRACE(std::string(from.name) + ", then " + c.item);
            enterBath();
            from.reach(*this);
            dragged |= shampooStep() == ShampooStep::Dragged;
            towel |= state("towelMode") == 1;
            hand |= state("handMode") == 1;
            tissue |= state("tissueMode") == 1;
            cream |= flag("creamMode") && state("creamKind") != 0;
            creamed |= state("dirtCreamed") == 1 && state("pimpleCreamed") == 1;
            handOut |= sprite("foamHand").position() == engine::Vec2{300, 300};
            // Read before the press, since rows with creamKind -1 or without clearsCreamed expect
            // exactly these values afterwards.
            const int64_t creamKind = state("creamKind"), dirtCreamed = state("dirtCreamed"),
                          pimpleCreamed = state("pimpleCreamed");
            press(c.item);
            EXPECT_EQ(shampooStep(), c.shampooStep);
            EXPECT_EQ(state("towelMode"), c.towelMode);
            EXPECT_EQ(state("handMode"), 0);
            EXPECT_EQ(state("tissueMode"), c.tissueMode);
            EXPECT_EQ(flag("creamMode"), c.creamMode);
            EXPECT_EQ(state("creamKind"), c.creamKind < 0 ? creamKind : c.creamKind);
            EXPECT_EQ(state("dirtCreamed"), c.clearsCreamed ? 0 : dirtCreamed);
            EXPECT_EQ(state("pimpleCreamed"), c.clearsCreamed ? 0 : pimpleCreamed);
            EXPECT_EQ(find(c.item)->position(), expected().panda ? c.pandaAt : c.penguinAt);
            // The parking place of the foam hand. It is checked for every start, so the "hand
            // rubbing" rows prove that a hand lying at {300, 300} is taken back.
            EXPECT_EQ(sprite("foamHand").position(), (engine::Vec2{-604, -100}));
            // Every tool puts the others away.
            EXPECT_EQ(sprite("towelSprite").position(), (engine::Vec2{-150, 100}));
            EXPECT_EQ(sprite("tissueSprite").position(), (engine::Vec2{1524, 100}));
        }
    }
    // The cases between them left every mode on and every flag set before a press.
    EXPECT_TRUE(dragged && towel && hand && tissue && cream && creamed && handOut);
}

TEST_P(BathTest, ToolButtonsBringTheirToolsAndPictures) {
    press("shampooItem");
    // No frame has run since the press, so the press itself must have put the bottle here. The
    // towel below is looked at only after its half second of moving in.
    EXPECT_EQ(sprite("shampooBottle").position(), (engine::Vec2{150, 334}));
    EXPECT_EQ(sprite("hairOverlay").pictureName(), "santa_Dry_Hair_bath_ipad.png");

    press("towelItem");
    // Raised by the towel button and taken down again when the towel has dried the hair and the
    // happy sound plays.
    EXPECT_TRUE(flag("happyPending"));
    wait(0.5);
    EXPECT_EQ(sprite("towelSprite").position(), (engine::Vec2{210, 350}));

    press("cream1Item");
    EXPECT_EQ(sprite("creamMask").pictureName(), expected().cream1Mask);
    EXPECT_EQ(sprite("hairOverlay").pictureName(), "santa_Dry_Hair_bath_ipad.png");
    EXPECT_EQ(sprite("petSprite").numberOfRunningActions(), 0u);  // frozen, no mood
    press("cream2Item");
    EXPECT_EQ(sprite("creamMask").pictureName(), expected().cream2Mask);
    // The second cream is the one press in this test whose hair picture depends on the pet: the
    // panda gets Cat_Dry_Hair_bath_ipad.png, the penguin keeps the santa picture.
    EXPECT_EQ(sprite("hairOverlay").pictureName(), expected().cream2Hair);

    press("tissueItem");
    // The button's own sound is played first, so the sad sound has to be the last entry and not
    // the only one.
    EXPECT_EQ(trace.audioNames("play").back(), "Sad_cat.mp3");
    wait(1.0);
    EXPECT_EQ(sprite("tissueSprite").position(), expected().tissueTarget);
    // Half scale is where wiping starts; the tissue test below counts its moves from this value.
    EXPECT_FLOAT_EQ(sprite("noseDrop").scale(), 0.5f);
    EXPECT_EQ(sprite("noseDrop").position(), expected().noseDropTarget);
}

// A tool pressed while the one before is still coming in: the earlier tool is parked for good,
// not left lying where its move ends.
TEST_P(BathTest, AToolPressedWithinHalfASecondOfAnotherParksTheFirstForGood) {
    struct Case {
        const char* first;
        // The button pressed while the tool of `first` is still moving; `tool` is the node that
        // `first` brings in and `parked` the place it must end at.
        const char* then;
        const char* tool;
        engine::Vec2 parked;
    };
    const Case cases[] = {{"shampooItem", "towelItem", "shampooBottle", {-100, 334}},
                          {"towelItem", "tissueItem", "towelSprite", {-150, 100}},
                          {"tissueItem", "shampooItem", "tissueSprite", {1524, 100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        enterBath();
        press(c.first);
        // 0.2 s is less than the half second a tool needs to come in, so the next press falls into
        // the move. The full second after it outlasts that move, so one still running would have
        // carried the tool away from its parking place.
        wait(0.2);
        press(c.then);
        wait(1.0);
        EXPECT_EQ(find(c.tool)->position(), c.parked);
    }
}

// Compares places and not only flags: a button that moves when pressed must do so once, and
// neither its own second press nor other buttons may move it again.
TEST_P(BathTest, PandaButtonsMoveTheFirstTimeAndNeverBack) {
    const engine::Vec2 before = find("tissueItem")->position();
    press("tissueItem");
    const engine::Vec2 after = find("tissueItem")->position();
    // Two presses turn the shower on and off again, so the tissue button is pressed a second time
    // with the shower off.
    press("showerItem");
    press("showerItem");
    press("tissueItem");
    EXPECT_EQ(find("tissueItem")->position(), after);
    // The penguin's tissue button stays at {470, -220}, so before and after are equal; the panda's
    // goes to {480, -270}, so they differ.
    EXPECT_EQ(after == before, !expected().panda);
    // The shampoo button has not been pressed yet, and the presses of the others must have left it
    // at its entry place: y -50 for the penguin, -30 for the panda.
    EXPECT_EQ(find("shampooItem")->position(), expected().shampooItemAt);
    press("shampooItem");
    EXPECT_EQ(find("shampooItem")->position(), (engine::Vec2{-470, -50}));
    press("cream1Item");
    EXPECT_EQ(find("shampooItem")->position(), (engine::Vec2{-470, -50}));  // stays moved
}

// --- Shampoo ----------------------------------------------------------------------------

TEST_P(BathTest, ShampooIsDraggedOnceThenEachTapSqueezesThreeTimesAndTheHandRubsFoamWithOneBlow) {
    press("shampooItem");
    wait(0.5);                          // the bottle has come in
    stroke(kOnBackground, kOnHair, 4);  // the bottle jumps to the finger and is let go over the hair
    EXPECT_EQ(shampooStep(), ShampooStep::Dragged);
    EXPECT_EQ(sprite("shampooBottle").position(), kOnHair);
    for (int squeeze = 1; squeeze <= 3; ++squeeze) {
        SCOPED_TRACE(squeeze);
        // The count is the number of the squeeze that comes next, so it reads 1, 2 and 3 before
        // the three taps and is back at 1 after the last.
        EXPECT_EQ(state("squeezeCount"), squeeze);
        trace.events.clear();
        down(kOnHair);  // a plain tap without movement, as a mouse click gives
        // The touch going down already arms the bottle; no move is needed for it.
        EXPECT_EQ(shampooStep(), ShampooStep::Armed);
        if (squeeze == 1) move({100, 100});  // an armed bottle no longer follows
        up(kOnHair);
        // Guards the index below: with fewer than two entries, size() - 2 would wrap around to a
        // huge unsigned number.
        ASSERT_GE(audioOps().size(), 2u);
        EXPECT_EQ(audioOps()[audioOps().size() - 2], "stopAll:");
        EXPECT_EQ(audioOps().back(), "play:BtnpressSound.mp3");
        EXPECT_EQ(sprite("shampooBottle").position(), kOnHair);  // still over the hair, tilting
        wait(0.7);
    }
    EXPECT_EQ(shampooStep(), ShampooStep::None);
    EXPECT_EQ(state("handMode"), 1);
    EXPECT_EQ(state("squeezeCount"), 1);
    EXPECT_TRUE(flag("blowPending"));
    // Time for the emptied bottle to leave; it ends at {10000, 10000}, far outside the picture.
    wait(3.0);
    EXPECT_EQ(sprite("shampooBottle").position(), (engine::Vec2{10000, 10000}));

    trace.events.clear();
    const engine::Vec2 patch4 = sprite("foamPatches[4]").position();
    down(patch4);
    // Each move adds one step of opacity, so the patch is full at 255 after 255 moves and the
    // remaining 45 must change nothing.
    for (int i = 0; i < 300; ++i) move(patch4);
    EXPECT_EQ(sprite("foamPatches[4]").opacity(), 255);  // one step a move, and no further
    // Foam grows only on a patch the hand is over; the finger has stayed on patch 4.
    EXPECT_EQ(sprite("foamPatches[1]").opacity(), 0);
    // The blow sounds once in 300 moves, because the first rubbing uses up blowPending.
    EXPECT_EQ(trace.audioNames("play"), (std::vector<std::string>{"Blow_cat.mp3"}));
    EXPECT_FALSE(flag("blowPending"));
    up(patch4);
}

// Two squeezes bring the count to 3. Putting the bottle away for the towel and taking it again
// must not restart it, so a single further squeeze is enough for the foam hand.
TEST_P(BathTest, SqueezeCountSurvivesOtherTools) {
    press("shampooItem");
    wait(0.5);
    stroke(kOnBackground, kOnHair, 2);
    for (int squeeze = 1; squeeze <= 2; ++squeeze) {
        tap(kOnHair);
        wait(0.7);
    }
    press("towelItem");
    press("shampooItem");
    EXPECT_EQ(state("squeezeCount"), 3);
    stroke(kOnBackground, kOnHair, 2);
    tap(kOnHair);
    // Read without a wait: the hand mode is set by the tap itself, before the bottle's tilt has
    // run.
    EXPECT_EQ(state("handMode"), 1);
}

// With the bottle lying on the valve, one touch hits both. The valve must win: the shower comes on
// and the shampoo step goes to None and not to Armed.
TEST_P(BathTest, ValveTouchNeverArmsTheBottle) {
    press("shampooItem");
    wait(0.5);
    stroke(kOnBackground, centreOf("valve"), 3);  // the bottle dragged onto the valve
    // Both ASSERTs check the setup, because without a dragged bottle exactly on the valve the tap
    // below would prove nothing.
    ASSERT_EQ(shampooStep(), ShampooStep::Dragged);
    ASSERT_EQ(sprite("shampooBottle").position(), sprite("valve").position());
    tap(centreOf("valve"));
    EXPECT_EQ(shampooStep(), ShampooStep::None);
    EXPECT_EQ(state("showerOn"), 1);
    // The button keeps its entry place at x -480. Pressing the button itself would have put it at
    // -470, so the valve turns the shower without moving the button.
    EXPECT_EQ(find("showerItem")->position(), (engine::Vec2{-480, 150}));
}

// --- Under the banner's squeeze ---------------------------------------------------------

// Squeezed around the banner the bath is drawn shorter: a touch anywhere on the drawn valve
// turns the shower, and every tool the finger drives is drawn right under the finger.
TEST_P(BathTest, UnderEverySqueezeTheValveIsHitWhereDrawnAndToolsSitUnderTheFinger) {
    struct DrivenTool {
        const char* button;
        const char* tool;
    };
    const DrivenTool tools[] = {
        {"shampooItem", "shampooBottle"},
        {"towelItem", "towelSprite"},
        {"tissueItem", "tissueSprite"},
        {"cream1Item", "brush"},  // the brush is never seen, but its stamps open the canvas there
    };
    // The touch starts at one place and the tool is checked at another, so it must have followed
    // the move.
    const engine::Vec2 from{700, 150}, finger{300, 250};
    for (const BannerSqueeze& squeeze : kBannerSqueezes) {
        SCOPED_TRACE(squeeze.name);
        // The framing applies to scenes built from now on, so it has to be set before the bath is
        // entered.
        squeezeLaterScenes(squeeze);
        enterBath();
        ASSERT_FLOAT_EQ(running()->scaleY(), squeeze.scaleY);
        // Five points for each framing: the centre and four places near the corners. Each tap
        // toggles the shower, hence the comparison with the value just before it. Starting from
        // off, five hits leave the shower on when the tools are tried next.
        for (engine::Vec2 at : pointsAllOver(onScreenBoxOf("valve"))) {
            const auto wasOn = state("showerOn");
            tap(at);
            EXPECT_NE(state("showerOn"), wasOn) << "valve missed at " << at.x << ", " << at.y;
        }
        for (const DrivenTool& t : tools) {
            SCOPED_TRACE(t.tool);
            // Uses the drawn place because centreOf() gives scene coordinates, which differ from
            // what the player touches once the scene is squeezed.
            tap(onScreenCentreOf(t.button));
            down(from);
            move(finger);
            // Checked while the finger is still down, in the player's coordinates. The small
            // tolerance absorbs float rounding when the squeeze is undone and applied again.
            const engine::Vec2 drawnAt = onScreenCentreOf(t.tool);
            EXPECT_NEAR(drawnAt.x, finger.x, 1e-3);
            EXPECT_NEAR(drawnAt.y, finger.y, 1e-3);
            up(finger);
        }
    }
}

// --- Towel and tissue -------------------------------------------------------------------

TEST_P(BathTest, TowelCountsRubsAndDriesTheHairAfterMoreThanTwoHundred) {
    press("showerItem");  // wet hair
    press("towelItem");
    down(kOnBelly);
    // Rubbing on the belly counts just like rubbing on the hair but cannot finish the job, so the
    // count can be brought to exactly 200 first.
    for (int i = 0; i < 200; ++i) move(kOnBelly);
    EXPECT_EQ(state("towelRubCount"), 200);
    move(kOnHair);  // at 200 a move over the hair only counts
    EXPECT_EQ(state("towelRubCount"), 201);
    EXPECT_EQ(state("towelMode"), 1);
    trace.events.clear();
    // The count stands at 201, which is more than 200, so this move over the hair dries it: the
    // towel goes away, the count returns to 0 and the happy mood starts.
    move(kOnHair);
    EXPECT_EQ(state("towelMode"), 0);
    EXPECT_EQ(state("towelRubCount"), 0);
    EXPECT_EQ(sprite("towelSprite").position(), (engine::Vec2{10000, 10000}));
    EXPECT_EQ(sprite("hairOverlay").pictureName(), "santa_Dry_Hair_bath_ipad.png");
    EXPECT_EQ(trace.audioNames("play"), (std::vector<std::string>{"Happy_cat.mp3"}));
    EXPECT_FALSE(flag("happyPending"));
    EXPECT_EQ(moodFrame(), expected().happyFrame);
    up(kOnHair);
}

// The scale starts at 0.5 and is below 0 after 167 moves, so a move takes off slightly more than
// 0.5 / 167, about 0.003. The negative scale does not end the wiping at once: the next move finds
// it, sets the scale to exactly 0 and leaves the tissue mode.
TEST_P(BathTest, TissueWipesTheDropFromHalfScaleIn167MovesAndOneMore) {
    press("tissueItem");
    wait(1.1);
    const engine::Vec2 drop = sprite("noseDrop").position();
    down(drop);
    for (int i = 0; i < 167; ++i) move(drop);
    EXPECT_LT(sprite("noseDrop").scale(), 0.0f);
    EXPECT_EQ(state("tissueMode"), 1);
    trace.events.clear();
    move(drop);
    EXPECT_EQ(state("tissueMode"), 0);
    EXPECT_EQ(sprite("noseDrop").scale(), 0.0f);
    // A finished tissue goes to y 250, unlike one put away by another tool, which is parked at y
    // 100.
    EXPECT_EQ(sprite("tissueSprite").position(), (engine::Vec2{1524, 250}));
    EXPECT_EQ(trace.audioNames("play"), (std::vector<std::string>{"Normal_cat.mp3"}));
    // The drop's return to its starting place is looked at after a frame; the other results are
    // there as soon as the move is delivered.
    frames(1);
    EXPECT_EQ(sprite("noseDrop").position(), expected().noseDropAt);
    up(drop);
}

// --- Creams, rinsing and fading ---------------------------------------------------------

TEST_P(BathTest, RubbedCreamRinsedByTheShowerFadesAtTheNextPressOnly) {
    press("cream1Item");
    EXPECT_EQ(state("dirtCreamed"), 0);  // only a stamp creams
    // The stroke stamps the cream that was picked, which sets its flag and leaves the other
    // cream's flag alone.
    stroke({500, 300}, {560, 300}, 3);
    EXPECT_EQ(state("dirtCreamed"), 1);
    EXPECT_EQ(state("pimpleCreamed"), 0);
    press("cream2Item");
    EXPECT_EQ(state("dirtCreamed"), 1);  // the creams keep each other's flag
    // The shower coming on rinses what has been creamed. The dirt was stamped, while the second
    // cream was only picked and not rubbed, so pimpleRinsed stays 0.
    press("showerItem");
    EXPECT_EQ(state("dirtRinsed"), 1);
    EXPECT_EQ(state("pimpleRinsed"), 0);
    EXPECT_EQ(sprite("dirtOverlay").opacity(), 255);  // the fade waits for the next press
    // This press turns the shower off and starts the fade of the rinsed dirt; half a second is
    // enough for it to end at 0. The unrinsed pimples stay at 255.
    press("showerItem");
    wait(0.5);
    EXPECT_EQ(sprite("dirtOverlay").opacity(), 0);
    EXPECT_EQ(sprite("pimpleOverlay").opacity(), 255);
    // Shampoo clears the creamed flags, so this shows that creamed and rinsed are kept apart.
    press("shampooItem");
    EXPECT_EQ(state("dirtCreamed"), 0);
    EXPECT_EQ(state("dirtRinsed"), 1);  // rinsed for the rest of the visit
}

TEST_P(BathTest, QuietShowerStopSetsNoRinseAndShowsNoMood) {
    press("cream1Item");
    stroke({500, 300}, {560, 300}, 3);
    press("showerItem");
    trace.events.clear();
    // Another tool's button stops the running shower quietly: only the button sound plays, whereas
    // switching it off with the shower button also plays Sad_cat.mp3.
    press("cream2Item");
    EXPECT_EQ(state("showerOn"), 0);
    EXPECT_FALSE(sprite("showerSpray").isVisible());
    EXPECT_EQ(trace.audioNames("play"), (std::vector<std::string>{"BtnpressSound.mp3"}));

    // A cream rubbed on after a quiet stop is not rinsed, and its dirt stays.
    enterBath();
    press("showerItem");
    press("cream1Item");  // stops the shower quietly
    stroke({500, 300}, {560, 300}, 3);
    // This is the press at which a rinsed dirt would start to fade, and the wait gives such a fade
    // its time, so 255 afterwards means that none began.
    press("cream2Item");
    wait(0.5);
    EXPECT_EQ(state("dirtRinsed"), 0);
    EXPECT_EQ(sprite("dirtOverlay").opacity(), 255);
}

// --- Shower and valve -------------------------------------------------------------------

TEST_P(BathTest, ShowerTurnsOnAndOffWithSprayLoopWetHairAndSadMood) {
    // Foam is needed first, so that the test can tell the shower coming on, which keeps it, from
    // the shower going off, which removes it.
    squeezeThreeTimes();
    const engine::Vec2 patch3 = sprite("foamPatches[3]").position();
    down(patch3);
    // At one step of opacity a move, 90 moves give the 90 checked below, a value that is neither
    // empty nor full.
    for (int i = 0; i < 90; ++i) move(patch3);
    up(patch3);
    press("showerItem");
    EXPECT_EQ(state("showerOn"), 1);
    EXPECT_TRUE(sprite("showerSpray").isVisible());
    EXPECT_TRUE(playing("Shower.m4a"));
    EXPECT_EQ(sprite("hairOverlay").pictureName(), "santa_Wet_Hair_bath_ipad.png");
    // The valve's half turn takes half a second, and turning off takes it back to 0 in the same
    // time.
    wait(0.5);
    EXPECT_FLOAT_EQ(sprite("valve").rotation(), 180.0f);
    ASSERT_EQ(sprite("foamPatches[3]").opacity(), 90);  // the shower coming on leaves the foam
    press("showerItem");
    EXPECT_EQ(state("showerOn"), 0);
    EXPECT_FALSE(sprite("showerSpray").isVisible());
    EXPECT_FALSE(playing("Shower.m4a"));
    EXPECT_EQ(sprite("foamPatches[3]").opacity(), 0);
    EXPECT_EQ(trace.audioNames("play").back(), "Sad_cat.mp3");
    wait(0.5);
    EXPECT_FLOAT_EQ(sprite("valve").rotation(), 0.0f);
}

TEST_P(BathTest, ValveTouchedAgainWithinHalfASecondTurnsBackFromWhereItIs) {
    tap(centreOf("valve"));
    // Half of the half-second turn, so about 90 degrees; the wide range from 60 to 120 only makes
    // sure that the valve is still on its way.
    wait(0.25);
    const float midway = sprite("valve").rotation();
    ASSERT_GT(midway, 60.0f);
    ASSERT_LT(midway, 120.0f);
    tap(centreOf("valve"));
    wait(0.6);
    // The turn back is relative, 180 degrees from wherever the valve stands: from 90 it ends at
    // -90 and not at 0.
    EXPECT_NEAR(sprite("valve").rotation(), midway - 180.0f, 0.01f);
    EXPECT_EQ(state("showerOn"), 0);
}

// Lifting the finger stops one sound by its id, that of the button. The sad sound started by the
// same touch has its own id and must go on.
TEST_P(BathTest, TheSadSoundOfAValveTouchPlaysOnAfterTheFingerLifts) {
    press("showerItem");
    tap(centreOf("valve"));  // the shower off: the pet turns sad
    EXPECT_EQ(state("showerOn"), 0);
    frames(3);
    EXPECT_TRUE(playing("Sad_cat.mp3"));
    EXPECT_FALSE(engine::audio().isEffectPlaying(soundId("buttonSoundId")));
}

// Which sounds a press starts and cuts, in order, and whether the shower loop plays after it.
struct SoundCase {
    const char* name;
    bool showerRunning;
    std::function<void(BathTest&)> act;
    // The complete list of plays and stops in order, repeated stops included, so one cut more or
    // less fails the case.
    std::vector<std::string> ops;
    bool showerAfter;
};

TEST_P(BathTest, EachWayInCutsTheSoundsInItsOrder) {
    // Turning the shower off stops everything twice in a row after the button sound, while the
    // quiet stops do it once. Home plays the button's sound between two stops; the back key only
    // stops. A lifted finger stops a single sound, so the shower loop runs on.
    const std::vector<SoundCase> cases = {
        {"shower on",
         false,
         [](BathTest& t) { t.press("showerItem"); },
         {"stopAll:", "play:BtnpressSound.mp3", "stopAll:", "play:Shower.m4a"},
         true},
        {"shower off",
         true,
         [](BathTest& t) { t.press("showerItem"); },
         {"stopAll:", "play:BtnpressSound.mp3", "stopAll:", "stopAll:", "play:Sad_cat.mp3"},
         false},
        {"valve off",
         true,
         [](BathTest& t) { t.down(t.centreOf("valve")); },
         {"stopAll:", "play:BtnpressSound.mp3", "stopAll:", "stopAll:", "play:Sad_cat.mp3"},
         false},
        {"shampoo, quiet stop",
         true,
         [](BathTest& t) { t.press("shampooItem"); },
         {"stopAll:", "play:BtnpressSound.mp3", "stopAll:"},
         false},
        {"shampoo", false, [](BathTest& t) { t.press("shampooItem"); }, {"stopAll:", "play:BtnpressSound.mp3"}, false},
        {"tissue",
         false,
         [](BathTest& t) { t.press("tissueItem"); },
         {"stopAll:", "play:BtnpressSound.mp3", "stopAll:", "play:Sad_cat.mp3"},
         false},
        {"cream, quiet stop",
         true,
         [](BathTest& t) { t.press("cream1Item"); },
         {"stopAll:", "play:BtnpressSound.mp3", "stopAll:"},
         false},
        {"finger lifted", true, [](BathTest& t) { t.up(kOnBackground); }, {"stop:"}, true},
        {"home",
         true,
         [](BathTest& t) { t.press("homeItem"); },
         {"stopAll:", "play:BtnpressSound.mp3", "stopAll:"},
         false},
        {"back key", true, [](BathTest& t) { t.back(); }, {"stopAll:"}, false},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        enterBath();
        // Done before the trace is cleared, so the sounds of starting the shower are not counted
        // among those of the act.
        if (c.showerRunning) press("showerItem");
        trace.events.clear();
        c.act(*this);
        // Other audio calls are dropped. The prefix "stop" keeps both "stop:" and "stopAll:".
        std::vector<std::string> ops;
        for (const std::string& op : audioOps())
            if (op.rfind("play:", 0) == 0 || op.rfind("stop", 0) == 0) ops.push_back(op);
        EXPECT_EQ(ops, c.ops);
        EXPECT_EQ(playing("Shower.m4a"), c.showerAfter);
    }
}

// --- Scene order ------------------------------------------------------------------------

TEST_P(BathTest, CanvasHidesTheLivePetUntilTheFirstPressThenStampsRaiseIt) {
    std::vector<std::string> order = drawOrder();
    // The pet and its hair lie below the paint canvas here, so the canvas covers them until a
    // button is pressed.
    const std::vector<std::string> atEntry = {"brush",     "bathBackground", "petSprite",   "hairOverlay",
                                              "creamMask", "paintCanvas",    "dirtOverlay", "pimpleOverlay"};
    // Keeps only the names of interest, in drawing order, so other nodes may lie in between.
    // Comparing the whole lists also catches a name that is missing or appears twice.
    std::vector<std::string> seen;
    for (const auto& name : order)
        if (std::find(atEntry.begin(), atEntry.end(), name) != atEntry.end()) seen.push_back(name);
    EXPECT_EQ(seen, atEntry);

    press("cream1Item");
    order = drawOrder();
    // The press has lifted the pet above the canvas and the hair above the overlays. Checking each
    // neighbouring pair is enough to fix the order of the whole list.
    const std::vector<std::string> resting = {"brush",     "bathBackground", "creamMask",     "paintCanvas",
                                              "petSprite", "dirtOverlay",    "pimpleOverlay", "hairOverlay",
                                              "bathMenu",  "valve",          "shampooBottle", "shampooDrop"};
    for (size_t i = 1; i < resting.size(); ++i)
        EXPECT_LT(indexIn(order, resting[i - 1]), indexIn(order, resting[i])) << resting[i - 1] << " " << resting[i];
    EXPECT_EQ(order.back(), "foamHand");

    // A stamp brings the canvas above the pet and both overlays, so the cream is seen on top of
    // them, but it stays below the hair.
    stroke({500, 300}, {540, 300}, 2);
    order = drawOrder();
    const std::vector<std::string> creaming = {"bathBackground", "petSprite",   "creamMask",   "dirtOverlay",
                                               "pimpleOverlay",  "paintCanvas", "hairOverlay", "bathMenu"};
    for (size_t i = 1; i < creaming.size(); ++i)
        EXPECT_LT(indexIn(order, creaming[i - 1]), indexIn(order, creaming[i]))
            << creaming[i - 1] << " " << creaming[i];
    EXPECT_EQ(find("paintCanvas")->zOrder(), 3);
    EXPECT_EQ(find("petSprite")->zOrder(), 1);
}

TEST_P(BathTest, BubblesDriftAndTheSprayAnimatesHidden) {
    wait(3.0);
    // After 3 s bubble A has gone half of its 240 units, 250 - 120 = 130, and bubble B three
    // quarters of its 320 units, 330 - 240 = 90. The tolerance of 2 allows for a frame's
    // difference.
    EXPECT_NEAR(find("bubbleA")->position().y, 250 - 240 * 0.5f, 2.0f);
    EXPECT_NEAR(find("bubbleB")->position().y, 330 - 320 * 0.75f, 2.0f);
    EXPECT_FALSE(sprite("showerSpray").isVisible());
    EXPECT_EQ(sprite("showerSpray").pictureName(), "Shower_Animation31_ipad.png");
    // 240 frames are 4 s. The set holds each picture name once, so its size is the number of
    // different pictures shown, however often the loop comes round.
    std::set<std::string> frames;  // one loop and more of the spray's pictures
    for (int i = 0; i < 240; ++i) {
        frames.insert(sprite("showerSpray").pictureName());
        // Qualified because the local set named `frames` hides the method.
        GameTest::frames(1);
    }
    EXPECT_EQ(frames.size(), 35u);
}

// --- Entry, leaving and the shared state ------------------------------------------------

TEST_P(BathTest, EntryResetsTheSharedHairAndDressUpStateButNotLevelMaintain) {
    // Leaves traces at scattered places of the hair arrays and in every dress-up choice, so a
    // reset that skips an array or a part of one is found by the loop below.
    Character_HairStyle[5] = 1;
    Character_HairColor[94] = 12;
    Character_HairRotate[0] = 30.0f;
    Character_HairScaleX[3] = 0.4f;
    Character_HairScaleY[3] = 0.0f;
    cat_dressup_background = 4;
    cat_dressup_dress = cat_dressup_sunglass = cat_dressup_toy = cat_dressup_scaf = cat_dressup_hat =
        cat_dressup_shoes = 3;
    Level_Maintain = 1;
    ASSERT_TRUE(quimbletoft::switchTo(profile().screen));
    frames(1);
    for (int i = 0; i < kHairStrandCount; ++i) {
        ASSERT_EQ(Character_HairStyle[i], 0);
        ASSERT_EQ(Character_HairColor[i], 0);
        // The neutral values differ by array: 0 for style, colour and rotation, but 1 for the two
        // scales, since a scale of 0 would make a strand vanish.
        ASSERT_EQ(Character_HairRotate[i], 0.0f);
        ASSERT_EQ(Character_HairScaleX[i], 1.0f);
        ASSERT_EQ(Character_HairScaleY[i], 1.0f);
    }
    // The background's neutral value is 1, while the six worn items go back to 0.
    EXPECT_EQ(cat_dressup_background, 1);
    EXPECT_EQ(cat_dressup_dress + cat_dressup_sunglass + cat_dressup_toy + cat_dressup_scaf + cat_dressup_hat +
                  cat_dressup_shoes,
              0);
    EXPECT_EQ(Level_Maintain, 1);
}

TEST_P(BathTest, EntryCallsComeInThePetsOrder) {
    // The entry calls are recorded inside switchTo(), so the trace is cleared before it and read
    // before any frame runs.
    trace.events.clear();
    ASSERT_TRUE(quimbletoft::switchTo(profile().screen));
    std::vector<std::string> order;
    for (const auto& e : trace.events) {
        // Java calls and played sounds go into one list, because what differs between the pets is
        // whether Normal_cat.mp3 comes before or after mainScreenFalse.
        if (e.kind == "java") order.push_back(stringField(e, "method"));
        if (e.kind == "audio" && stringField(e, "op") == "play") order.push_back(stringField(e, "name"));
    }
    const std::vector<std::string> penguin = {"hideMore", "Normal_cat.mp3", "mainScreenFalse", "sendScreen"};
    const std::vector<std::string> panda = {"hideMore", "mainScreenFalse", "Normal_cat.mp3", "sendScreen"};
    EXPECT_EQ(order, expected().panda ? panda : penguin);
    frames(1);
    // None of these five sounds has played yet, as the list above holds only Normal_cat.mp3, so
    // these are the ids the members start with.
    EXPECT_EQ((std::vector<unsigned>{soundId("happySoundId"), soundId("sadSoundId"), soundId("blowSoundId"),
                                     soundId("buttonSoundId"), soundId("showerSoundId")}),
              (std::vector<unsigned>{1001, 1002, 1003, 1004, 1005}));
    EXPECT_EQ(state("squeezeCount"), 1);
    EXPECT_EQ(dynamic_cast<engine::MenuItemImage*>(find("soundItem"))->pictureName(), "bath_soundon.png");
}

struct LeaveCase {
    const char* item;  // null: the back key
    quimbletoft::ScreenClass penguinTarget, pandaTarget;
    // Whether Level_Maintain must be 0 after the switch. The salon and the dress-up clear it; home
    // and the back key leave it at 1.
    bool clearsLevelMaintain;
};

TEST_P(BathTest, NavigationLeadsOnAndClearsLevelMaintainOnlyAfterASwitch) {
    using quimbletoft::ScreenClass;
    const LeaveCase cases[] = {
        {"homeItem", ScreenClass::level_sel, ScreenClass::level_sel, false},
        {"saloonItem", ScreenClass::santa_female, ScreenClass::Level4_Cat_HairCut, true},
        {"dressupItem", ScreenClass::Level3_Dog_DressUp, ScreenClass::Level4_Cat_DressUp, true},
        {nullptr, ScreenClass::level_sel, ScreenClass::level_sel, false},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.item ? c.item : "back key");
        // Each case enters the bath anew, since the one before may have left it. Level_Maintain is
        // set afterwards, so the value read at the end can only come from leaving.
        ASSERT_TRUE(quimbletoft::switchTo(profile().screen));
        frames(1);
        Level_Maintain = 1;
        trace.events.clear();
        const ScreenClass target = expected().panda ? c.pandaTarget : c.penguinTarget;
        const std::string targetName(quimbletoft::screenClassName(target));
        if (c.item) {
            press(c.item);
        } else {
            back();
        }
        // A recorded scene event tells whether a switch took place, so the same table serves
        // targets that exist and targets that do not.
        const auto scenes = trace.ofKind("scene");
        if (scenes.empty()) {
            // Not part of the game yet: one line, and the bath stays as it is.
            EXPECT_NE(trace.indexOfLog(targetName + " is not part of the game yet: staying on this screen"), -1);
            // Without a switch the flag must survive even for a button that clears it, as the bath
            // is still the running screen.
            EXPECT_EQ(Level_Maintain, 1);
            frames(1);
            EXPECT_EQ(runningClass(), quimbletoft::screenClassName(profile().screen));
            continue;
        }
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_EQ(stringField(*scenes[0], "scene"), targetName);
        // The menu buttons switch at once, while the back key turns the page.
        EXPECT_EQ(stringField(*scenes[0], "transition"), c.item ? "none" : "pageTurn");
        EXPECT_EQ(Level_Maintain, c.clearsLevelMaintain ? 0 : 1);
        // Outlasts the page turn, during which runningClass() would answer "transition".
        wait(0.6);
        EXPECT_EQ(runningClass(), targetName);
    }
}

TEST_P(BathTest, SoundButtonFlipsTheFlagAndItsPictureOnly) {
    auto* item = dynamic_cast<engine::MenuItemImage*>(find("soundItem"));
    // Called directly and not by a press, so the touch path and the button sound play no part in
    // the result.
    bath().SoundAction();
    EXPECT_EQ(sound_On_Off, 0);
    EXPECT_EQ(item->pictureName(), "bath_soundoff.png");
    // No volume change is recorded: the action touches the flag and the picture and leaves the
    // audio engine alone.
    EXPECT_EQ(trace.audioValues("effectsVolume").size(), 0u);
    // The second call checks the way back and also leaves the shared flag at 1 for later tests.
    bath().SoundAction();
    EXPECT_EQ(sound_On_Off, 1);
    EXPECT_EQ(item->pictureName(), "bath_soundon.png");
}

// --- Dumps ------------------------------------------------------------------------------

TEST_P(BathTest, DumpStateNamesEveryMemberWithItsKind) {
    using Kind = engine::StateValue::Kind;
    // With the shower on, showerOn and showerSoundId have live values that can be compared with
    // the audio engine.
    press("showerItem");
    const engine::StateValue dump = bath().describeState();
    const std::pair<const char*, Kind> members[] = {
        {"sceneScaleX", Kind::Number}, {"sceneScaleY", Kind::Number},  {"touchPoint", Kind::List},
        {"brushPoint", Kind::List},    {"lastBrushPoint", Kind::List}, {"showerOn", Kind::Int},
        {"shampooStep", Kind::Int},    {"squeezeCount", Kind::Int},    {"handMode", Kind::Int},
        {"towelMode", Kind::Int},      {"towelRubCount", Kind::Int},   {"tissueMode", Kind::Int},
        {"creamMode", Kind::Bool},     {"creamKind", Kind::Int},       {"dirtCreamed", Kind::Int},
        {"pimpleCreamed", Kind::Int},  {"dirtRinsed", Kind::Int},      {"pimpleRinsed", Kind::Int},
        {"happyPending", Kind::Bool},  {"blowPending", Kind::Bool},    {"normalSoundId", Kind::Int},
        {"happySoundId", Kind::Int},   {"sadSoundId", Kind::Int},      {"blowSoundId", Kind::Int},
        {"buttonSoundId", Kind::Int},  {"showerSoundId", Kind::Int},   {"moodAnimation", Kind::Object},
    };
    for (const auto& [name, kind] : members) {
        const engine::StateValue* value = dump.member(name);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(value->kind(), kind) << name;
    }
    // Together with the loop above this makes the table complete: a member added to the dump fails
    // here until it is listed with its kind.
    EXPECT_EQ(dump.asObject().size(), std::size(members));
    EXPECT_EQ(dump.member("showerOn")->asInt(), 1);
    // Stays 0 when no shower loop is playing; otherwise it takes the engine's own id, which the
    // dumped member must equal.
    unsigned showerLoop = 0;
    for (const auto& e : engine::audio().playingEffects())
        if (e.name == "Shower.m4a") showerLoop = e.id;
    EXPECT_EQ(dump.member("showerSoundId")->asInt(), showerLoop);
    for (const char* node : {"bathBackground", "bathMenu", "homeItem", "soundItem", "brush", "paintCanvas",
                             "foamPatches[1]", "foamPatches[7]", "showerSpray", "noseDrop", "tissueSprite"})
        EXPECT_NE(find(node), nullptr) << node;
}

INSTANTIATE_TEST_SUITE_P(Pets, BathTest, ::testing::ValuesIn(kPets), petName);

}  // namespace
}  // namespace qt_test
