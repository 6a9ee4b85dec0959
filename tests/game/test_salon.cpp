// Both salons driven through the engine: the scene as built, picking tools and swatches,
// every tool on the strands, the moods each once per touch, the sounds a touch leaves
// playing, the falling hair and the buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <engine/audio.h>
#include <engine/director.h>
#include <engine/menu.h>
#include <engine/particles.h>

#include "game_fixture.h"
#include "salon/Level4_Cat_HairCut.h"
#include "salon/santa_female.h"
#include "shell/GameState.h"

namespace {

using namespace qt_test;
using quimbletoft::Salon;
namespace hair = quimbletoft::hair;

class SalonTest : public GameTest {
protected:
    // Starts the game and opens the panda's (or the penguin's) salon. `carry`, when given,
    // edits the shared hair arrays first and the salon opens with that hairdo, as when the
    // child comes back to it: every strand is natural, straight, upright and whole unless
    // `carry` says otherwise.
    Salon& open(bool penguin = false, const std::function<void()>& carry = {}) {
        startGame();
        if (carry) {
            for (int i = 0; i < hair::kStrandCount; ++i) {
                Character_HairScaleX[i] = 1.0f;
                Character_HairScaleY[i] = 1.0f;
            }
            carry();
            Level_Maintain = 1;
        }
        engine::Director::instance().replaceScene(penguin ? santa_female::scene() : Level4_Cat_HairCut::scene());
        frames(1);
        trace.events.clear();
        javaCalls.clear();
        return salon();
    }
    Salon& salon() const { return dynamic_cast<Salon&>(*screen()); }

    // The salon's nodes by name, and its members through its dump, as a reader of a run's
    // dump sees them.
    template <class T = engine::Sprite>
    T& node(const std::string& name) const {
        auto* n = dynamic_cast<T*>(find(name));
        if (n == nullptr) throw std::runtime_error("no node " + name);
        return *n;
    }
    static std::string indexed(const char* name, int i) { return std::string(name) + "[" + std::to_string(i) + "]"; }
    engine::Sprite& strand(int i) const { return node(indexed("hairSprite", i)); }
    static double number(const engine::StateValue& v) {
        switch (v.kind()) {
            case engine::StateValue::Kind::Bool: return v.asBool() ? 1 : 0;
            case engine::StateValue::Kind::Int: return static_cast<double>(v.asInt());
            case engine::StateValue::Kind::Number: return v.asNumber();
            default: throw std::runtime_error("not a number");
        }
    }
    double state(const std::string& member) const {
        const engine::StateValue all = salon().describeState();
        const engine::StateValue* v = all.member(member);
        if (v == nullptr) throw std::runtime_error("no member " + member);
        return number(*v);
    }
    double state(const std::string& member, int i) const {
        const engine::StateValue all = salon().describeState();
        const engine::StateValue* v = all.member(member);
        if (v == nullptr) throw std::runtime_error("no member " + member);
        return number(v->asList().at(static_cast<size_t>(i)));
    }
    unsigned soundId(const std::string& member) const { return static_cast<unsigned>(state(member)); }
    engine::Vec2 root(int i) const {
        return {static_cast<float>(hair::kRoots[static_cast<size_t>(i)].x),
                static_cast<float>(hair::kRoots[static_cast<size_t>(i)].y)};
    }
    void cancel(engine::Vec2 at) {
        engine::Director& d = engine::Director::instance();
        d.dispatchTouch(engine::TouchPhase::Cancelled, 0, d.convertToView(at));
    }
    // Selects a tool or swatch by touching it (the touch ends at once).
    void select(const std::string& item) {
        engine::Sprite& s = node(item);
        tap(s.parent()->convertToWorldSpace(s.position()));
    }
    // Which strands a finger at `at` reaches now.
    std::vector<int> reached(engine::Vec2 at) const {
        engine::Sprite& dot = node("touchDot");
        const engine::Vec2 was = dot.position();
        dot.setPosition(at);
        std::vector<int> out;
        for (int i = 0; i < hair::kStrandCount; ++i)
            if (strand(i).boundingBox().intersects(dot.boundingBox())) out.push_back(i);
        dot.setPosition(was);
        return out;
    }
    std::vector<std::string> audio(const std::string& op) const { return trace.audioNames(op); }
    size_t plays(const std::string& sound) const {
        const auto names = audio("play");
        return static_cast<size_t>(std::count(names.begin(), names.end(), sound));
    }
    size_t fallingHairOnLayer() const {
        size_t n = 0;
        for (const auto& child : screen()->children())
            if (child->name() == "fallingHair") ++n;
        return n;
    }
};

// --- The scene as built ---------------------------------------------------------------------

struct PetCase {
    bool penguin;
    const char* className;
    engine::Vec2 homeAt;
    float buttonScaleX;
    const char* petPicture;
    engine::Vec2 petAt;
};

class SalonPetTest : public SalonTest, public ::testing::WithParamInterface<PetCase> {};

TEST_P(SalonPetTest, OpensWithTheCombSelectedAndEverythingInPlace) {
    const PetCase& pet = GetParam();
    startGame();
    javaCalls.clear();
    engine::Director::instance().replaceScene(pet.penguin ? santa_female::scene() : Level4_Cat_HairCut::scene());
    frames(1);
    EXPECT_EQ(runningClass(), pet.className);
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"hideMore()", "mainScreenFalse()",
                                                   std::string("sendScreen(Quimbletoft_") + pet.className + ")"}));
    EXPECT_EQ(node<engine::MenuItemImage>("homeItem").position(), pet.homeAt);
    EXPECT_FLOAT_EQ(node<engine::MenuItemImage>("homeItem").scaleX(), pet.buttonScaleX);
    EXPECT_FLOAT_EQ(node<engine::MenuItemImage>("dressupItem").scaleX(), pet.buttonScaleX);
    EXPECT_EQ(node("petSprite").position(), pet.petAt);
    EXPECT_EQ(node("petSprite").pictureName(), pet.petPicture);
    EXPECT_EQ(node("petSprite").zOrder(), 6);
    EXPECT_EQ(node<engine::MenuItemImage>("soundItem").pictureName(), "bath_soundon.png");

    // Selection: the comb, bouncing; nothing else.
    EXPECT_EQ(state("combOn"), 1);
    EXPECT_EQ(node("combSprite").numberOfRunningActions(), 1u);
    for (engine::Sprite* other : {&node("dryerSprite"), &node("scissorsSprite"), &node("colorSwatch[1]")})
        EXPECT_EQ(other->numberOfRunningActions(), 0u) << other->name();
    EXPECT_EQ(state("dryerOn") + state("scissorsOn") + state("oilOn") + state("curlerOn") + state("straightenerOn"), 0);
    const unsigned ids[] = {soundId("normalSoundId"),   soundId("happySoundId"), soundId("sadSoundId"),
                            soundId("blowSoundId"),     soundId("weirdSoundId"), soundId("dryerSoundId"),
                            soundId("scissorsSoundId"), soundId("oilSoundId"),   soundId("spraySoundId"),
                            soundId("curlSoundId"),     soundId("buttonSoundId")};
    EXPECT_GT(ids[0], 1010u);  // the idle mood has played its sound
    for (unsigned k = 1; k < std::size(ids); ++k) EXPECT_EQ(ids[k], 1000 + k);

    // Objects in table order: among the z-0 nodes the background first, then tools, swatches
    // and the three probes; the star on top of everything.
    std::vector<std::string> zeroOrder;
    for (const auto& child : screen()->children())
        if (child->zOrder() == 0) zeroOrder.push_back(child->name());
    std::vector<std::string> expected = {"salonBackground", "combSprite",   "dryerSprite",       "scissorsSprite",
                                         "oilSprite",       "curlerSprite", "straightenerSprite"};
    for (int k = 1; k <= 15; ++k) expected.push_back("colorSwatch[" + std::to_string(k) + "]");
    for (const char* probe : {"touchDot", "dryerDot", "headArea"}) expected.push_back(probe);
    EXPECT_EQ(zeroOrder, expected);
    EXPECT_EQ(screen()->children().back()->name(), "starSprite");
    EXPECT_EQ(node("colorSwatch[5]").position(), (engine::Vec2{950, 540}));
    EXPECT_FALSE(node("headArea").isVisible());
    EXPECT_EQ(node("headArea").position(), (engine::Vec2{512, 459}));
}

INSTANTIATE_TEST_SUITE_P(
    Pets, SalonPetTest,
    ::testing::Values(PetCase{false, "Level4_Cat_HairCut", {-300, 330}, 0.8f, "panda_play_normal1.png", {500, 200}},
                      PetCase{true, "santa_female", {-460, 330}, 1.0f, "penguin_play_normal1.png", {505, 240}}),
    [](const auto& p) { return std::string(p.param.penguin ? "Penguin" : "Panda"); });

TEST_F(SalonTest, ResetFlagTwiceLeavesEveryItemHomeAndStill) {
    Salon& s = open();
    node("colorSwatch[7]").setPosition(1, 1);
    s.Reset_Flag();
    s.Reset_Flag();
    EXPECT_EQ(state("combOn"), 0);
    EXPECT_EQ(node("combSprite").numberOfRunningActions(), 0u);
    EXPECT_EQ(node("colorSwatch[7]").position(), (engine::Vec2{900, 425}));
    EXPECT_EQ(node("straightenerSprite").position(), (engine::Vec2{86, 93}));
}

TEST_F(SalonTest, StarFollowsTheOilUnscaledAndHides) {
    Salon& s = open();
    s.Run_StarAnimation(300, 400);
    EXPECT_EQ(node("starSprite").position(), (engine::Vec2{300, 400}));
    s.Star_Hide();
    EXPECT_EQ(node("starSprite").position(), (engine::Vec2{10000, 10000}));
}

TEST_F(SalonTest, SoundActionTwiceChangesNothing) {
    Salon& s = open();
    s.SoundAction();
    EXPECT_EQ(sound_On_Off, 0);
    EXPECT_EQ(node<engine::MenuItemImage>("soundItem").pictureName(), "bath_soundoff.png");
    s.SoundAction();
    EXPECT_EQ(sound_On_Off, 1);
    EXPECT_EQ(node<engine::MenuItemImage>("soundItem").pictureName(), "bath_soundon.png");
}

// --- Picking --------------------------------------------------------------------------------

TEST_F(SalonTest, TouchingTheSelectedToolDoesNothing) {
    open();
    tap(node("combSprite").position());
    EXPECT_EQ(plays("BtnpressSound.mp3"), 0u);
    EXPECT_EQ(state("combOn"), 1);
}

TEST_F(SalonTest, AToolPickSoundsResetsAndBouncesOnlyTheNewTool) {
    open();
    select("scissorsSprite");
    EXPECT_EQ(audio("play"), (std::vector<std::string>{"BtnpressSound.mp3"}));
    EXPECT_EQ(state("scissorsOn"), 1);
    EXPECT_EQ(state("combOn"), 0);
    EXPECT_EQ(node("scissorsSprite").numberOfRunningActions(), 1u);
    EXPECT_EQ(node("combSprite").numberOfRunningActions(), 0u);
    EXPECT_EQ(node("combSprite").position(), (engine::Vec2{86, 630}));
}

TEST_F(SalonTest, WithOverlappingSwatchesTheLastOneWins) {
    open();
    node("colorSwatch[3]").setPosition(node("colorSwatch[5]").position());
    down(node("colorSwatch[5]").position());
    EXPECT_EQ(state("colorOn", 5), 1);
    EXPECT_EQ(state("colorOn", 3), 0);
    EXPECT_EQ(plays("BtnpressSound.mp3"), 2u);
    EXPECT_EQ(node("colorSwatch[3]").position(), (engine::Vec2{1000, 655}));  // sent home by the second pick
}

TEST_F(SalonTest, PickingTheDryerBlowsAtOnceFromItsPlace) {
    open();
    down(node("dryerSprite").position());  // (71, 540): left of the head, row 7
    EXPECT_EQ(state("dryerOn"), 1);
    for (int i : {0, 40, 94}) {
        EXPECT_EQ(strand(i).rotation(), 112.5f);
        EXPECT_EQ(strand(i).numberOfRunningActions(), 1u);
        EXPECT_EQ(state("appliedAngle", i), 112.5f);
    }
    EXPECT_EQ(plays("Blow_cat.mp3"), 1u);
    up(node("dryerSprite").position());
    EXPECT_EQ(strand(0).numberOfRunningActions(), 0u);
    EXPECT_EQ(strand(0).pictureName(), "Character_Hair2_ipad.png");
    EXPECT_EQ(plays("Happy_cat.mp3"), 1u);
}

// --- Comb -----------------------------------------------------------------------------------

TEST_F(SalonTest, CombTurnsStrandsAlongTheDragFromWhereTheTouchBegan) {
    struct Case {
        float rotation;      // the strand's rotation and applied angle before the move
        engine::Vec2 reach;  // where on the strand the finger lands, from the root
        engine::Vec2 drag;   // from the touch's start to that point
        float expected;
    };
    const Case cases[] = {
        {0, {0, 150}, {100, 0}, 90}, {0, {0, 150}, {100, -100}, 135}, {90, {150, 0}, {100, -100}, 135},
        {90, {150, 0}, {0, 0}, 0},   {0, {0, 150}, {0, 0}, 0},        {0, {0, 150}, {-100, 0}, -90},
    };
    const int i = 80;  // root (500, 490), an inner strand
    for (const Case& c : cases) {
        open(false, [&] { Character_HairRotate[i] = c.rotation; });
        const engine::Vec2 at = root(i) + c.reach;
        down(at - c.drag);
        move(at);
        up(at);
        EXPECT_FLOAT_EQ(strand(i).rotation(), c.expected)
            << "from " << c.rotation << " drag " << c.drag.x << "," << c.drag.y;
        EXPECT_FLOAT_EQ(state("appliedAngle", i), c.expected);
        EXPECT_EQ(audio("play").size(), 0u);  // the comb is silent
        TearDown();
        SetUp();
    }
}

// --- Scissors -------------------------------------------------------------------------------

TEST_F(SalonTest, ScissorsCutByDistanceAndUpsetThePetOncePerTouch) {
    open();
    select("scissorsSprite");
    const int i = 80;
    const engine::Vec2 at45 = root(i) + engine::Vec2{0, 45};
    ASSERT_NE(std::find(reached(at45).begin(), reached(at45).end(), i), reached(at45).end());
    trace.events.clear();
    down(at45);
    move(at45);
    EXPECT_FLOAT_EQ(strand(i).scaleY(), 0.2f);
    move(at45);  // the strand is already 0.2: no further cut, no second sad mood
    EXPECT_EQ(plays("Sad_cat.mp3"), 1u);
    EXPECT_EQ(plays("Scissor.m4a"), 2u);
    up(at45);

    const engine::Vec2 at15 = root(i) + engine::Vec2{0, 15};
    trace.events.clear();
    down(at15);
    move(at15);
    move(at15);
    up(at15);
    EXPECT_FLOAT_EQ(strand(i).scaleY(), 0.1f);
    EXPECT_EQ(plays("Wierd_cat.mp3"), 1u);
    EXPECT_EQ(node("petSprite").pictureName(), "panda_play_anger1.png");
}

// Squeezed around the banner, the scene is drawn shorter: every handler reads the finger in
// the layer's own coordinates, so the tools still work where the child sees the hair.
TEST_F(SalonTest, ToolsWorkUnderTheFingerWhileTheSceneIsSqueezed) {
    Salon& s = open();
    running()->setAnchorPoint({0.5f, 1.0f});
    running()->setScaleY(0.92f);
    select("scissorsSprite");
    const engine::Vec2 onScreen = s.convertToWorldSpace(root(80) + engine::Vec2{0, 45});
    down(onScreen);
    move(onScreen);
    up(onScreen);
    EXPECT_FLOAT_EQ(strand(80).scaleY(), 0.2f);
    EXPECT_NEAR(state("touchNow", 1), root(80).y + 45, 1e-3);
}

TEST_F(SalonTest, ScissorsBetweenBandsCutNothingButStillSoundAndShed) {
    open();
    select("scissorsSprite");
    const int i = 80;
    for (float e : {30.0f, 60.0f}) {
        const size_t before = fallingHairOnLayer();
        const engine::Vec2 at = root(i) + engine::Vec2{0, e};
        down(at);
        move(at);
        up(at);
        EXPECT_EQ(strand(i).scaleY(), 1.0f) << e;
        EXPECT_EQ(fallingHairOnLayer(), before + reached(at).size()) << e;
    }
    EXPECT_EQ(plays("Scissor.m4a"), 2u);
}

TEST_F(SalonTest, FallingHairIsOneParticleOfTheStrandThrownBySideAndLeavesOnceFallen) {
    Salon& s = open(false, [] { Character_HairColor[0] = 6; });
    ASSERT_EQ(strand(0).pictureName(), "Character_Hair6_ipad.png");
    select("scissorsSprite");
    const engine::Vec2 at = root(0) + engine::Vec2{0, 100};  // strand 0 is on the left (x 355)
    const std::vector<int> under = reached(at);
    ASSERT_FALSE(under.empty());
    const size_t baseNodes = screen()->children().size();
    down(at);
    move(at);
    up(at);
    std::vector<engine::ParticleSystem*> emitters;
    for (const auto& child : screen()->children())
        if (child->name() == "fallingHair") emitters.push_back(dynamic_cast<engine::ParticleSystem*>(child.get()));
    ASSERT_EQ(emitters.size(), under.size());
    const auto first = std::find(under.begin(), under.end(), 0) - under.begin();
    engine::ParticleSystem& e = *emitters[static_cast<size_t>(first)];
    EXPECT_EQ(e.zOrder(), 4);
    EXPECT_EQ(e.settings().totalParticles, 1);
    EXPECT_EQ(e.duration(), 2.0f);
    EXPECT_EQ(e.position(), at);
    EXPECT_EQ(e.gravity(), (engine::Vec2{-355, -377}));
    EXPECT_EQ(e.texture()->name(), "Character_Hair6_ipad.png");
    EXPECT_EQ(e.scale(), 2.0f);  // cut to 0.4 at 100 units
    EXPECT_EQ(screen()->children().size(), baseNodes + under.size());

    // Emission ends after 2 s but the hair is still falling: the emitters stay.
    wait(2.2);
    EXPECT_EQ(fallingHairOnLayer(), under.size());
    // Once every hair has fallen, the emitters leave the layer.
    wait(2.0);
    EXPECT_EQ(fallingHairOnLayer(), 0u);
    EXPECT_EQ(screen()->children().size(), baseNodes);
    EXPECT_EQ(s.fallingHairCount(), 0u);
}

// --- Hair oil -------------------------------------------------------------------------------

TEST_F(SalonTest, OilGrowsStrandsUnderTheStarUpToOneStepPastOnePointFive) {
    open();
    select("oilSprite");
    const int i = 80;
    strand(i).setScaleY(1.45f);
    const engine::Vec2 at = root(i) + engine::Vec2{0, 100};
    trace.events.clear();
    down(at);
    move(at);
    EXPECT_EQ(node("starSprite").position(), at);
    EXPECT_FLOAT_EQ(strand(i).scaleY(), 1.55f);
    move(at);
    move(at);
    EXPECT_FLOAT_EQ(strand(i).scaleY(), 1.55f);
    EXPECT_EQ(plays("Happy_cat.mp3"), 1u);
    EXPECT_EQ(plays("DressUpBtn.mp3"), 1u);  // started once, not again while it plays
    EXPECT_EQ(node("petSprite").pictureName(), "panda_play_normal1.png");
    up(at);
    EXPECT_EQ(node("starSprite").position(), (engine::Vec2{10000, 10000}));
}

// --- Blow dryer -----------------------------------------------------------------------------

TEST_F(SalonTest, DryerAwayFromTheHeadTurnsTheWholeHead) {
    struct Case {
        engine::Vec2 at;
        float angle;  // -1: no zone, nothing turns
    };
    const Case cases[] = {{{512, 100}, 0}, {{900, 730}, 225}, {{384, 100}, -1}};  // (900, 700) is on a swatch
    for (const Case& c : cases) {
        open();
        select("dryerSprite");
        for (int i = 0; i < hair::kStrandCount; ++i) strand(i).setRotation(7.0f);
        down(c.at);
        const float expected = c.angle < 0 ? 7.0f : c.angle;
        EXPECT_EQ(strand(3).rotation(), expected) << c.at.x << "," << c.at.y;
        EXPECT_EQ(strand(90).rotation(), expected);
        EXPECT_EQ(strand(3).numberOfRunningActions(), c.angle < 0 ? 0u : 1u);
        up(c.at);
        TearDown();
        SetUp();
    }
}

TEST_F(SalonTest, DryerOverTheHeadTurnsStrandsAwayAndFansThoseUnderIt) {
    open();
    select("dryerSprite");                                  // blows from the dryer's place: every strand at 112.5
    const engine::Vec2 d = root(80) + engine::Vec2{0, 60};  // over the head, straight above strand 80's root
    // The strands the fan reaches: those under the dryer once the quadrant rule has turned them.
    auto fanReach = [&] {
        std::vector<int> out;
        engine::Sprite probe;
        probe.setTexture(node("dryerDot").texture());
        probe.setPosition(d);
        for (int i = 0; i < hair::kStrandCount; ++i) {
            const float was = strand(i).rotation();
            const engine::Vec2 r = root(i);
            if (r.x > d.x && r.y < d.y) strand(i).setRotation(135);
            if (r.x < d.x && r.y < d.y) strand(i).setRotation(225);
            if (strand(i).boundingBox().intersects(node("dryerDot").boundingBox())) out.push_back(i);
            strand(i).setRotation(was);
        }
        return out;
    };
    node("dryerDot").setPosition(d);
    const std::vector<int> fanned = fanReach();
    ASSERT_GE(fanned.size(), 3u);
    down(d);
    for (int i = 0; i < hair::kStrandCount; ++i) {
        const auto k = std::find(fanned.begin(), fanned.end(), i);
        const engine::Vec2 r = root(i);
        if (k != fanned.end()) {
            EXPECT_EQ(strand(i).rotation(), 45.0f * static_cast<float>(k - fanned.begin())) << i;
        } else if (r.x > d.x) {
            EXPECT_EQ(strand(i).rotation(), 135.0f) << i;
        } else if (r.x < d.x) {
            EXPECT_EQ(strand(i).rotation(), 225.0f) << i;
        } else {
            EXPECT_EQ(strand(i).rotation(), 112.5f) << i;  // straight below the dryer: not turned
        }
    }
    for (int i : fanned) {  // the fan leaves the angles the quadrant rule gave
        const engine::Vec2 r = root(i);
        if (r.x > d.x && r.y < d.y) {
            EXPECT_EQ(state("appliedAngle", i), 135.0f) << i;
        }
    }
    EXPECT_EQ(strand(80).numberOfRunningActions(), 0u);  // the flutter of the pick ended with its touch

    const std::vector<int> fannedAtMove = fanReach();
    move(d);
    for (size_t k = 0; k < fannedAtMove.size(); ++k)
        EXPECT_EQ(strand(fannedAtMove[k]).rotation(), 22.5f * static_cast<float>(k)) << fannedAtMove[k];
    EXPECT_EQ(plays("HairDryer.m4a"), 3u);  // looping at each touch began, once at the move
}

TEST_F(SalonTest, BlowDryFluttersInTheColoursFramesAndEndsStraight) {
    open(false, [] {
        Character_HairColor[3] = 6;
        Character_HairStyle[3] = 1;
    });
    ASSERT_EQ(strand(3).pictureName(), "Character_CurlyHair6_ipad.png");
    select("dryerSprite");
    down({512, 100});
    // Strand 3 flutters through its colour's frames, 0.03 s each; a natural strand has none.
    std::vector<std::string> seen3, seen4;
    for (int f = 0; f < 8; ++f) {
        if (f == 2) {
            EXPECT_EQ(strand(3).pictureName(), "Color6_Blow_Animation2_ipad.png");
        }
        if (seen3.empty() || seen3.back() != strand(3).pictureName()) seen3.push_back(strand(3).pictureName());
        if (seen4.empty() || seen4.back() != strand(4).pictureName()) seen4.push_back(strand(4).pictureName());
        frames(1);
    }
    EXPECT_EQ(seen3, (std::vector<std::string>{"Color6_Blow_Animation1_ipad.png", "Color6_Blow_Animation2_ipad.png",
                                               "Color6_Blow_Animation3_ipad.png", "Color6_Blow_Animation4_ipad.png"}));
    EXPECT_EQ(seen4, std::vector<std::string>{"Character_Hair2_ipad.png"});
    up({512, 100});
    EXPECT_EQ(strand(3).pictureName(), "Character_Hair6_ipad.png");
    EXPECT_EQ(state("strandStyle", 3), 0);
    EXPECT_EQ(strand(3).rotation(), 0.0f);
}

// --- Roller, straightener, colours ----------------------------------------------------------

TEST_F(SalonTest, RollerCurlsSwatchDyesStraightenerUncurls) {
    open();
    const int i = 80;
    const engine::Vec2 at = root(i) + engine::Vec2{0, 100};
    auto stroke = [&](const char* tool) {
        select(tool);
        down(at);
        move(at);
        up(at);
    };
    stroke("curlerSprite");
    EXPECT_EQ(strand(i).pictureName(), "Character_CurlyHair2_ipad.png");
    EXPECT_EQ(state("strandStyle", i), 1);
    stroke("colorSwatch[4]");
    EXPECT_EQ(strand(i).pictureName(), "Character_CurlyHair4_ipad.png");
    EXPECT_EQ(node(indexed("shortHairSprite", i)).pictureName(), "Short_Hair4_ipad.png");
    EXPECT_EQ(state("strandColor", i), 4);
    stroke("straightenerSprite");
    EXPECT_EQ(strand(i).pictureName(), "Character_Hair4_ipad.png");
    EXPECT_EQ(state("strandStyle", i), 0);
    EXPECT_EQ(strand(i).rotation(), 0.0f);
    EXPECT_EQ(strand(i).scaleY(), 1.0f);
    EXPECT_EQ(plays("CSC.m4a"), 2u);
    EXPECT_EQ(plays("sprey.m4a"), 1u);
}

TEST_F(SalonTest, EachMoodAtMostOncePerTouchAndAgainOnTheNext) {
    open();
    select("colorSwatch[15]");
    const engine::Vec2 at = root(80) + engine::Vec2{0, 100};
    trace.events.clear();
    for (int touch = 0; touch < 2; ++touch) {
        down(at);
        for (int k = 0; k < 5; ++k) move(at);
        up(at);
    }
    EXPECT_EQ(plays("Happy_cat.mp3"), 2u);
    EXPECT_EQ(plays("sprey.m4a"), 2u);  // once a touch
}

// --- Touch end and cancel -------------------------------------------------------------------

TEST_F(SalonTest, TouchEndStopsTheToolAndPressSoundsButNotTheMoods) {
    open();
    select("scissorsSprite");
    const engine::Vec2 at = root(80) + engine::Vec2{0, 45};
    down(at);
    move(at);  // a cut to 0.2: the sad mood
    trace.events.clear();
    up(at);
    std::vector<int64_t> stopped;
    for (const auto* e : trace.ofKind("audio"))
        if (stringField(*e, "op") == "stop") stopped.push_back(static_cast<int64_t>(numberField(*e, "id")));
    const std::vector<int64_t> ids = {soundId("dryerSoundId"), soundId("scissorsSoundId"), soundId("oilSoundId"),
                                      soundId("spraySoundId"), soundId("curlSoundId"),     soundId("buttonSoundId")};
    EXPECT_EQ(stopped, ids);
    // The pet is still heard being upset (sad, or weird where a strand was cut shorter still).
    EXPECT_TRUE(engine::audio().isEffectPlaying(soundId("sadSoundId")) ||
                engine::audio().isEffectPlaying(soundId("weirdSoundId")));
}

// A steady drag plays the tool's sound through: a move does not restart a sound that is still
// playing from an earlier move of the same touch, and the end of the touch stops it.
TEST_F(SalonTest, AToolSoundPlaysThroughADragInsteadOfRestartingAtEveryMove) {
    struct Case {
        const char* tool;
        const char* sound;
        // Once, and once more where a mood cuts it (every mood stops all sounds): the dryer's
        // loop at the touch's start by the blow mood, the scissors' sound by the first cut's.
        size_t plays;
    };
    const Case cases[] = {{"scissorsSprite", "Scissor.m4a", 2}, {"oilSprite", "DressUpBtn.mp3", 1},
                          {"curlerSprite", "CSC.m4a", 1},       {"straightenerSprite", "CSC.m4a", 1},
                          {"colorSwatch[3]", "sprey.m4a", 1},   {"dryerSprite", "HairDryer.m4a", 2}};
    open();
    const engine::Vec2 at = root(80) + engine::Vec2{0, 100};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        select(c.tool);
        trace.events.clear();
        down(at);
        for (int k = 0; k < 8; ++k) {
            move(at + engine::Vec2{static_cast<float>(k), 0});
            frames(1);
        }
        EXPECT_EQ(plays(c.sound), c.plays);
        bool playing = false;
        for (const auto& e : engine::audio().playingEffects()) playing |= e.name == c.sound;
        EXPECT_TRUE(playing);
        up(at);
        playing = false;
        for (const auto& e : engine::audio().playingEffects()) playing |= e.name == c.sound;
        EXPECT_FALSE(playing);
    }
}

TEST_F(SalonTest, ACancelledTouchRunsNoEndSteps) {
    open(false, [] { Character_HairStyle[5] = 1; });
    // Picking the dryer blows at once; that touch is cancelled, so the blow-dry never ends.
    const engine::Vec2 dryer = node("dryerSprite").position();
    down(dryer);
    cancel(dryer);
    frames(3);
    EXPECT_EQ(strand(5).numberOfRunningActions(), 1u);  // still fluttering
    EXPECT_EQ(state("strandStyle", 5), 1);

    select("oilSprite");
    const engine::Vec2 at = root(80) + engine::Vec2{0, 100};
    down(at);
    move(at);
    cancel(at);
    EXPECT_EQ(node("starSprite").position(), at);
}

// --- Buttons and the carried hairdo ---------------------------------------------------------

TEST_F(SalonTest, DressUpCopiesTheHairdoAndRaisesLevelMaintain) {
    // The strand's colour is the salon's own (from a hairdo it opened with); the shared arrays
    // are wiped after the opening, so what they hold afterwards is what the button copied.
    Salon& s = open(false, [] { Character_HairColor[7] = 9; });
    Level_Maintain = 0;
    Character_HairColor[7] = 0;
    strand(7).setRotation(33.25f);
    strand(7).setScaleY(0.3f);
    s.DressupAction();
    EXPECT_EQ(Level_Maintain, 1);
    EXPECT_EQ(Character_HairRotate[7], 33.25f);
    EXPECT_EQ(Character_HairScaleY[7], 0.3f);
    EXPECT_EQ(Character_HairColor[7], 9);
    EXPECT_EQ(Character_HairScaleX[8], 1.0f);
    EXPECT_EQ(Character_HairColor[8], 0);

    // A salon built now restores it (as when coming back from the dress-up room).
    engine::Director::instance().replaceScene(Level4_Cat_HairCut::scene());
    frames(1);
    EXPECT_EQ(strand(7).rotation(), 33.25f);
    EXPECT_EQ(state("dragAngle", 7), 33.25f);
    EXPECT_EQ(strand(7).pictureName(), "Character_Hair9_ipad.png");
}

TEST_F(SalonTest, NavigationRows) {
    struct Case {
        bool penguin;
        void (Salon::*action)();  // null: the back key
        int levelMaintainBefore;
        int levelMaintainAfter;
        const char* target;
    };
    const Case cases[] = {
        {false, &Salon::HomeAction, 1, 1, "level_sel"},
        {true, &Salon::HomeAction, 1, 1, "level_sel"},
        {false, nullptr, 1, 1, "level_sel"},
        {true, nullptr, 1, 1, "HelloWorld"},  // the penguin's back key goes to the main menu
        {false, &Salon::BathtubAction, 1, 0, "Level4_Cat_Bath"},
        {true, &Salon::BathtubAction, 1, 0, "Level3_Dog_Bath"},
        {false, &Salon::DressupAction, 0, 1, "Level4_Cat_DressUp"},
        {true, &Salon::DressupAction, 0, 1, "Level3_Dog_DressUp"},
    };
    for (const Case& c : cases) {
        Salon& s = open(c.penguin);
        Level_Maintain = c.levelMaintainBefore;
        if (c.action)
            (s.*c.action)();
        else
            back();
        EXPECT_EQ(Level_Maintain, c.levelMaintainAfter) << c.target;
        wait(0.6);
        const std::string now = runningClass();
        // A screen that is not part of the game yet is reported and the salon stays.
        const bool built = now == c.target;
        const bool reported =
            trace.indexOfLog(std::string(c.target) + " is not part of the game yet: staying on this screen") >= 0;
        EXPECT_TRUE(built || reported) << c.target << " now " << now;
        TearDown();
        SetUp();
    }
}

TEST_F(SalonTest, DumpStateNamesEveryMember) {
    Salon& s = open(true);
    const engine::StateValue dump = s.describeState();
    for (const char* name :
         {"sceneScaleX", "touchStart", "combOn", "straightenerOn", "colorOn", "happyOnce", "weirdOnce", "strandStyle",
          "strandColor", "appliedAngle", "dragAngle", "normalSoundId", "buttonSoundId"})
        EXPECT_NE(dump.member(name), nullptr) << name;
    EXPECT_EQ(dump.member("combOn")->asInt(), 1);
    EXPECT_TRUE(dump.member("colorOn")->asList()[0].isNull());
    EXPECT_EQ(dump.member("colorOn")->asList()[15].asInt(), 0);
    EXPECT_EQ(dump.member("strandColor")->asList().size(), 95u);
    EXPECT_EQ(dump.member("curlSoundId")->asInt(), 1009);
}

}  // namespace
