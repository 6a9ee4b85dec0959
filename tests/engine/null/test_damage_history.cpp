// A window buffer of any age is brought up to date by exactly the damage of the frames it
// missed: played against swap chains of one to five buffers, and windows that cannot tell
// the age, frame after frame with changes in random tiles.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/damage_history.h"

namespace {

using engine::DamageHistory;

constexpr size_t kTiles = 40;

struct Chain {
    const char* name;
    // The age the window reports for the buffer about to be drawn in frame `frame` (from 0),
    // given the frame that buffer last showed (-1: never drawn).
    std::function<int(int frame, int shown)> age;
    int buffers;           // the swap chain's length: frame f draws into buffer f % buffers
    bool redrawnByDamage;  // once every buffer was drawn, frames redraw only their damage
};

TEST(DamageHistoryTest, ABufferOfAnyAgeGetsTheDamageOfEveryFrameItMissedAndNoMore) {
    const auto trueAge = [](int frame, int shown) { return shown < 0 ? 0 : frame - shown; };
    const std::vector<Chain> chains = {
        {"kept buffer", trueAge, 1, true},
        {"two buffers", trueAge, 2, true},
        {"three buffers", trueAge, 3, true},
        {"four buffers", trueAge, 4, true},
        {"five buffers, older than the history", trueAge, 5, false},
        {"age unknown", [](int, int) { return 0; }, 2, false},
        {"age too old to be true", [](int frame, int shown) { return shown < 0 ? 0 : frame - shown + 1; }, 2, true},
    };
    for (const Chain& chain : chains) {
        SCOPED_TRACE(chain.name);
        std::mt19937 random(7);
        DamageHistory history;
        std::vector<int> changedAt(kTiles, -1);  // the frame each tile last changed in
        std::vector<int> noted(kTiles, -1);      // the last frame that noted a change there (every tile, if whole)
        std::vector<int> shown(static_cast<size_t>(chain.buffers), -1);  // the frame each buffer holds
        for (int frame = 0; frame < 40; ++frame) {
            std::vector<uint8_t> damage(kTiles, 0);
            for (int k = 0; k < 3; ++k) {
                const size_t t = random() % kTiles;
                damage[t] = 1;
                changedAt[t] = frame;
            }
            int& buffer = shown[static_cast<size_t>(frame % chain.buffers)];
            const int age = chain.age(frame, buffer);
            std::vector<uint8_t> redraw = damage;
            const bool byDamage = history.covers(age);
            if (byDamage) {
                history.add(redraw, age);
            } else {
                std::fill(redraw.begin(), redraw.end(), uint8_t{1});
                history.add(redraw, 1);
            }
            const std::vector<int> notedBefore = noted;
            for (size_t t = 0; t < kTiles; ++t)
                if (damage[t] || !byDamage) noted[t] = frame;
            if (frame >= chain.buffers + 1) {
                EXPECT_EQ(byDamage, chain.redrawnByDamage) << "frame " << frame << ", age " << age;
            }
            for (size_t t = 0; t < kTiles; ++t) {
                const bool missed = buffer < 0 || changedAt[t] > buffer;
                if (missed) {
                    EXPECT_TRUE(redraw[t]) << "frame " << frame << " leaves tile " << t << " stale";
                }
                const bool reported = damage[t] || notedBefore[t] > frame - age;
                if (byDamage && !missed && !reported) {
                    EXPECT_FALSE(redraw[t]) << "frame " << frame << " redraws tile " << t << " for nothing";
                }
            }
            buffer = frame;
        }
    }
}

TEST(DamageHistoryTest, AFrameDrawnWholeAfterAllIsWholeForOlderBuffersToo) {
    DamageHistory history;
    std::vector<uint8_t> first(kTiles, 1);
    history.add(first, 1);
    std::vector<uint8_t> second(kTiles, 0);
    second[3] = 1;
    history.add(second, 1);
    history.markNewestWhole();  // the window's picture was gone: the frame was drawn whole
    std::vector<uint8_t> third(kTiles, 0);
    ASSERT_TRUE(history.covers(2));
    history.add(third, 2);
    EXPECT_EQ(third, std::vector<uint8_t>(kTiles, 1));

    history.clear();
    EXPECT_TRUE(history.covers(1));
    EXPECT_FALSE(history.covers(2));
    EXPECT_FALSE(history.covers(0));
}

}  // namespace
