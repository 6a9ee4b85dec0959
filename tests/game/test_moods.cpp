// The mood player shared by every activity screen, the screens' dump state values and the
// registry of screens that navigation builds from.
#include <gtest/gtest.h>

#include <engine/director.h>
#include <engine/sprite.h>
#include <engine/state.h>
#include <engine/texture.h>

#include "game_fixture.h"
#include "shell/Mood.h"
#include "shell/Screens.h"

namespace {

using namespace qt_test;
using quimbletoft::Mood;

// Plays moods on a sprite put on the running screen and checks what the trace recorded, which
// pictures the sprite shows and how many actions it runs. findMood() looks up the row for a screen
// and mood, or gives null, and playMood() applies that row to the sprite, keeping the frames in a
// MoodAnimation and writing the sound's id through a pointer. The remaining tests cover the value
// type used for state dumps and the lookup between screen classes, their names and their scenes.
std::vector<std::string> audioOps(const RecordingTrace& trace) {
    std::vector<std::string> ops;
    for (const auto* e : trace.ofKind("audio")) ops.push_back(stringField(*e, "op") + ":" + stringField(*e, "name"));
    return ops;
}

TEST_F(GameTest, MoodCutsEverySoundPlaysItsOwnAndLoopsItsFramesFromTheFirst) {
    startGame();
    auto pet = engine::Sprite::create("panda_normal1.png");
    screen()->addChild(pet);
    const auto* row = quimbletoft::findMood("Level4_Cat_Bath", Mood::Blow);
    ASSERT_NE(row, nullptr);
    // Starting the game may already have recorded audio, so the count marks where this mood's own
    // events begin.
    const size_t before = trace.ofKind("audio").size();
    quimbletoft::MoodAnimation moodAnimation;
    // An arbitrary starting value: the later comparison shows that playMood() stored a new id
    // through the pointer.
    unsigned blowSoundId = 1003;
    quimbletoft::playMood(*row, *pet, moodAnimation, &blowSoundId);

    std::vector<std::string> ops = audioOps(trace);
    ops.erase(ops.begin(), ops.begin() + static_cast<long>(before));
    // The order matters. Were the stop to come after the play, it would cut the mood's own sound
    // as well. A stop has no name, hence nothing after its colon.
    EXPECT_EQ(ops, (std::vector<std::string>{"stopAll:", "play:Blow_cat.mp3"}));
    EXPECT_NE(blowSoundId, 1003u);
    EXPECT_EQ(pet->numberOfRunningActions(), 1u);
    ASSERT_NE(moodAnimation.animation, nullptr);
    EXPECT_EQ(moodAnimation.animation->frames().size(), 3u);  // the first picture closes the cycle
    EXPECT_EQ(pet->pictureName(), "pandablow1.png");
    wait(1.0);
    EXPECT_EQ(pet->pictureName(), "pandablow2.png");
    // Three seconds in all have passed by the next check, with the first picture back and the one
    // action still running.
    wait(2.0);
    EXPECT_EQ(pet->pictureName(), "pandablow1.png");  // never ends
    EXPECT_EQ(pet->numberOfRunningActions(), 1u);
}

TEST_F(GameTest, DressUpIdleMoodNeitherStopsNorPlaysSound) {
    startGame();
    auto pet = engine::Sprite::create("penguin_play_normal1.png");
    screen()->addChild(pet);
    const size_t before = trace.ofKind("audio").size();
    quimbletoft::MoodAnimation moodAnimation;
    // This mood starts no sound, so there is no id to hand back and the pointer may be null.
    quimbletoft::playMood(*quimbletoft::findMood("Level3_Dog_DressUp", Mood::Normal), *pet, moodAnimation, nullptr);
    EXPECT_EQ(trace.ofKind("audio").size(), before);
    EXPECT_EQ(pet->numberOfRunningActions(), 1u);
}

// Every screen's moods exist exactly where they should, and each names only real assets (a
// missing picture or sound fails the fixture's run).
TEST_F(GameTest, EveryActivityScreenHasItsMoods) {
    startGame();
    struct Case {
        const char* screen;
        std::vector<Mood> moods;
    };
    // The moods listed for a screen are its full set: a mood left out of a row here must have no
    // entry in the table either. Weird belongs to the two haircut screens, and the dress-up rooms
    // have Normal alone.
    const std::vector<Case> cases = {
        {"Level3_Dog_Bath", {Mood::Normal, Mood::Happy, Mood::Sad, Mood::Blow}},
        {"Level4_Cat_Bath", {Mood::Normal, Mood::Happy, Mood::Sad, Mood::Blow}},
        {"santa_female", {Mood::Normal, Mood::Happy, Mood::Sad, Mood::Blow, Mood::Weird}},
        {"Level4_Cat_HairCut", {Mood::Normal, Mood::Happy, Mood::Sad, Mood::Blow, Mood::Weird}},
        {"Level3_Dog_DressUp", {Mood::Normal}},
        {"Level4_Cat_DressUp", {Mood::Normal}},
    };
    for (const Case& c : cases) {
        for (Mood mood : {Mood::Normal, Mood::Happy, Mood::Sad, Mood::Blow, Mood::Weird}) {
            // Checked both ways. For Level3_Dog_DressUp, Normal must be found and Happy must give
            // null, so a surplus row fails just as a lost one does.
            const bool expected = std::find(c.moods.begin(), c.moods.end(), mood) != c.moods.end();
            const auto* row = quimbletoft::findMood(c.screen, mood);
            EXPECT_EQ(row != nullptr, expected) << c.screen << " mood " << static_cast<int>(mood);
            if (!row) continue;
            auto pet = engine::Sprite::create(row->frames[0]);
            screen()->addChild(pet);
            quimbletoft::MoodAnimation moodAnimation;
            unsigned id = 0;
            quimbletoft::playMood(*row, *pet, moodAnimation, &id);
            for (auto& frame : moodAnimation.animation->frames()) EXPECT_NE(frame, nullptr) << c.screen;
            // Takes each pet away again, or the twenty moods would leave twenty animated sprites
            // on the screen.
            pet->removeFromParent();
        }
    }
    frames(1);
}

TEST(StateValue, CopiesNeverShareEditsAndListsKeepTheirOwnNumbering) {
    engine::StateValue a = engine::StateValue::object();
    a.set("flag", 1).set("done", true).set("at", engine::Vec2{3, 4});
    // The copy is made before the edit, so a's flag must stay 1 while b's becomes 2.
    engine::StateValue b = a;
    b.set("flag", 2);
    EXPECT_EQ(a.member("flag")->asInt(), 1);
    EXPECT_EQ(b.member("flag")->asInt(), 2);
    EXPECT_TRUE(a.member("done")->asBool());
    // A point is stored as a list of x and y, so index 1 of (3, 4) reads 4.
    EXPECT_EQ(a.member("at")->asList()[1].asNumber(), 4.0);
    EXPECT_EQ(a.member("missing"), nullptr);

    const int patches[8] = {0, 10, 20, 30, 40, 50, 60, 70};
    // Takes elements 1 to 7 but keeps their array indices: slot 0 is a null filler, the list is 8
    // long, and slot 7 holds 70.
    const engine::StateValue list = engine::indexedList(patches, 1, 7);
    ASSERT_EQ(list.asList().size(), 8u);
    EXPECT_TRUE(list.asList()[0].isNull());
    EXPECT_EQ(list.asList()[7].asInt(), 70);
}

TEST_F(GameTest, ScreenRegistryKnowsTheNineClassesAndStaysPutForOnesNotBuilt) {
    startGame();
    for (int i = 0; i < 9; ++i) {
        const auto screen = static_cast<quimbletoft::ScreenClass>(i);
        // Turning a class into its name and back must give the same class, which also rules out
        // two classes sharing a name.
        EXPECT_EQ(quimbletoft::screenClassNamed(quimbletoft::screenClassName(screen)), screen);
        // A class may have no scene to build. The result is then empty and just the name check
        // applies.
        if (auto scene = quimbletoft::buildScene(screen)) {
            EXPECT_EQ(scene->className(), quimbletoft::screenClassName(screen));
        }
    }
    EXPECT_FALSE(quimbletoft::screenClassNamed("Level5_Cow_Bath").has_value());
}

}  // namespace
