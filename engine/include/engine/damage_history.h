// What the last few frames changed, tile by tile, so that a window buffer of any age can be
// brought up to date: a buffer that holds the frame drawn n swaps ago has missed the changes
// of the n frames since, this one's included. A buffer older than the history reaches back
// (or of unknown age, 0) is drawn whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class DamageHistory {
public:
    // Frames of damage kept: a buffer up to this old is redrawn by its damage.
    static constexpr int kFrames = 4;

    // Forgets every frame: the tiles' size or the window's picture changed.
    void clear() { m_frames.clear(); }
    // Whether a buffer of that age can be brought up to date once one more frame is added:
    // from 1 (the frame before) to one more than the frames kept so far, at most kFrames.
    bool covers(int age) const;
    // Adds a frame's damage (one byte per tile, non-zero where it changed) as the newest, and
    // ORs into it the damage of the frames before it that a buffer of that age has missed
    // (none for age 1). `age` must be covered.
    void add(std::vector<uint8_t>& tiles, int age);
    // The newest frame's damage is everything (it was drawn whole after all).
    void markNewestWhole();

private:
    std::vector<std::vector<uint8_t>> m_frames;  // newest first, each as added (before the OR)
};

}  // namespace engine
