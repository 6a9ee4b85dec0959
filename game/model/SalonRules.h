// The salon's rules as plain numbers: how far the scissors cut, which way the comb and the
// dryer turn a strand, how the falling hair is thrown and how far the hair oil lets a strand
// grow. No engine here; the salon applies these to its sprites.
//
// Precision. A strand's y scale is a float. Comparisons with 0.5, 1.0 and 1.5 are made in
// single precision and every other decimal constant is compared (and added) in double
// precision, after widening the float: so a strand set to the float 0.2 counts as longer than
// 0.2, and one set to the float 1.3 as shorter than 1.3. (0.5, 1.0 and 1.5 are exact binary
// fractions, so widening changes nothing for them; the rules below keep them single anyway.)
#pragma once

#include <optional>

namespace quimbletoft::salon {

// A point in design units (x to the right, y upwards).
struct Point {
    float x;
    float y;
};

// --- Scissors ---------------------------------------------------------------------------
// The new y scale of a strand of y scale `sy` cut at `distance` (root to finger, truncated
// towards zero), or nothing when the cut leaves it: a strand no longer than 0.2, a distance
// that falls between the bands (multiples of 30 up to 390, 410, 430) or a strand less than
// the band's threshold.
std::optional<float> cutLength(float sy, int distance);

// The mood a cut strand starts, read from its y scale after the cut.
enum class CutMood { None, Sad, Weird };
CutMood cutMood(float sy);

// The falling hair: the emitter's scale by the strand's y scale after the cut, and its
// gravity by the strand's root (hair left of x 462 falls down-left, the rest down-right).
float fallingHairScale(float sy);
Point fallingHairGravity(Point root);

// --- Comb -------------------------------------------------------------------------------
// The drag direction from `start` to `now` in degrees clockwise from straight up (0 up, 90
// right, -90 left, +-180 down; 0 when the finger has not moved).
float combAngle(Point start, Point now);

// --- Hair oil ---------------------------------------------------------------------------
// A strand under the oil grows by 0.1 while shorter than 1.5 x sceneScaleY; nothing when not.
std::optional<float> oiledLength(float sy, float sceneScaleY);

// --- Blow dryer -------------------------------------------------------------------------
// The angle every strand takes from a dryer away from the head at `dryer`: the first of the
// sixteen zones around the head that holds the point (strict borders), or nothing.
std::optional<float> wholeHeadAngle(Point dryer);
// The angle a strand rooted at `root` takes from a dryer over the head at `dryer`: pointing
// away from it by quadrant, or nothing when the root is level with or straight above or below.
std::optional<float> strandAngle(Point root, Point dryer);
// The fan under the dryer: the k-th strand reached turns to k x step (45 at touch began, 22.5
// at each move).
inline constexpr float kFanStepAtStart = 45.0f;
inline constexpr float kFanStepAtMove = 22.5f;

}  // namespace quimbletoft::salon
