// The screen table and the read-ahead it drives: every move of the navigation opens its
// screen on pictures read while the screen before was open, and a mood played later finds
// its frames read too.
#include <gtest/gtest.h>

#include <engine/director.h>
#include <engine/sprite.h>

#include "game_fixture.h"
#include "shell/GameState.h"
#include "shell/Mood.h"
#include "shell/Screens.h"

namespace {

using qt_test::carryAStyledPet;
using qt_test::GameTest;
using quimbletoft::ScreenClass;

// Walks every move in the screen table twice, once for each Level_Maintain value, and compares two
// running counters of the texture cache: files decoded, and files decoded ahead. If both grow by
// the same amount over a step, nothing was decoded on demand in it. Each round empties the cache,
// opens the first screen, lets its read-ahead finish, makes the move, and then plays the new
// screen's moods under a second pair of readings.
TEST_F(GameTest, EveryMoveOpensItsScreenAndItsMoodsOnPicturesReadAhead) {
    startGame();
    engine::TextureCache& cache = engine::Director::instance().textureCache();
    for (const quimbletoft::ScreenRow& from : quimbletoft::screenTable()) {
        for (const quimbletoft::NextScreen& next : from.nextScreens()) {
            for (int32_t levelMaintain : {0, 1}) {
                const std::string move = std::string(from.className) + " -> " +
                                         std::string(quimbletoft::screenClassName(next.screen)) + ", Level_Maintain " +
                                         std::to_string(levelMaintain);
                SCOPED_TRACE(move);
                carryAStyledPet();
                Level_Maintain = levelMaintain;
                cache.removeAllTextures();  // nothing left from the move before
                ASSERT_TRUE(quimbletoft::switchTo(from.screen));
                frames(1);
                cache.finishDecodingAhead();  // the child stays a moment

                const size_t decodes = cache.decodeCount();
                const size_t ahead = cache.decodedAheadCount();
                // Set only after the first screen has done its read-ahead, so in the round that
                // began with 0 the pictures read under 0 must already cover a screen opened under
                // 1.
                if (next.carriesHairdo) Level_Maintain = 1;
                ASSERT_TRUE(quimbletoft::switchTo(next.screen));
                frames(1);
                ASSERT_EQ(runningClass(), quimbletoft::screenClassName(next.screen));
                // Compares growth, not totals, because the counters run on between rounds: 5
                // decodes with 5 ahead pass, 5 with 4 fail.
                EXPECT_EQ(cache.decodeCount() - decodes, cache.decodedAheadCount() - ahead)
                    << "the screen read a file itself";

                cache.finishDecodingAhead();
                const size_t moodDecodes = cache.decodeCount();
                const size_t moodAhead = cache.decodedAheadCount();
                for (const quimbletoft::MoodRow& mood : quimbletoft::screenRow(next.screen).moods) {
                    // Created inside the measured stretch, so the mood's first frame has to be
                    // read ahead too.
                    auto pet = engine::Sprite::create(mood.frames[0]);
                    screen()->addChild(pet);
                    quimbletoft::MoodAnimation moodAnimation;
                    quimbletoft::playMood(mood, *pet, moodAnimation, nullptr);
                    pet->removeFromParent();
                }
                EXPECT_EQ(cache.decodeCount() - moodDecodes, cache.decodedAheadCount() - moodAhead)
                    << "a mood read a file itself";
            }
        }
    }
}

}  // namespace
