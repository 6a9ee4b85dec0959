/*
 * Turns a strand's length, the drag and the dryer's place into new lengths, angles and moods, by
 * table lookup and ordered tests. Each function depends on its arguments alone, so calls may come
 * in any order. An empty result tells the caller to leave the strand as it is.
 */
#include "model/SalonRules.h"

#include <cmath>

namespace quimbletoft::salon {
namespace {

// One band of the cut table: distances lo..hi cut a strand of at least `threshold` to `length`.
struct CutBand {
    // Bands leave gaps, so distance 0 or 30 finds none. Each length lies below its own threshold,
    // so a strand is not cut twice at one distance: at 100, length 1.0 becomes 0.4, which is under
    // the 0.5 asked for there.
    int lo;
    int hi;
    double threshold;
    float length;
    bool singlePrecision;  // the threshold is compared as a float
};

// The last two bands cut to 1.4, not 1.5 and 1.6: long hair is trimmed a little further.
constexpr CutBand kCutBands[] = {
    {1, 29, 0.2, 0.1f, false},           {31, 59, 0.3, 0.2f, false},   {61, 89, 0.4, 0.3f, false},
    {91, 119, 0.5, 0.4f, true},          {121, 149, 0.6, 0.5f, false}, {151, 179, 0.7, 0.6f, false},
    {181, 209, 0.8, 0.7f, false},        {211, 239, 0.9, 0.8f, false}, {241, 269, 1.0, 0.9f, true},
    {271, 299, 1.1, 1.0f, false},        {301, 329, 1.2, 1.1f, false}, {331, 359, 1.3, 1.2f, false},
    {361, 389, 1.4, 1.3f, false},        {391, 409, 1.5, 1.4f, true},  {411, 429, 1.6, 1.4f, false},
    {431, 2147483647, 1.7, 1.4f, false},
};

bool atLeast(float sy, const CutBand& band) {
    return band.singlePrecision ? sy >= static_cast<float>(band.threshold) : static_cast<double>(sy) >= band.threshold;
}

double wide(float v) { return static_cast<double>(v); }

}  // namespace

std::optional<float> cutLength(float sy, int distance) {
    if (!(wide(sy) > 0.2)) return std::nullopt;
    for (const CutBand& band : kCutBands) {
        if (distance < band.lo || distance > band.hi) continue;
        if (atLeast(sy, band)) return band.length;
        return std::nullopt;
    }
    return std::nullopt;
}

CutMood cutMood(float sy) {
    // Of the lengths the table sets, 0.1 gives Weird, 0.2 and 0.3 give Sad. The floats 0.2 and 0.4
    // widen to just above their decimals, which puts 0.2 in Sad and 0.4 in None.
    if (wide(sy) > 0.2 && wide(sy) < 0.4) return CutMood::Sad;
    if (wide(sy) < 0.2) return CutMood::Weird;
    return CutMood::None;
}

float fallingHairScale(float sy) {
    if (sy > 1.5f) return 7.0f;
    if (sy > 1.0f) return 5.0f;
    if (sy > 0.5f) return 3.0f;
    if (wide(sy) > 0.3) return 2.0f;
    return 1.0f;
}

Point fallingHairGravity(Point root) {
    if (root.x < 462.0f) return {-root.x, -root.y};
    return {root.x, -root.y};
}

float combAngle(Point start, Point now) {
    const double dx = now.x - start.x;
    const double dy = now.y - start.y;
    // dx goes first, which puts 0 at straight up and counts clockwise: a drag 100 right and 0 up
    // gives 90.
    return static_cast<float>(std::atan2(dx, dy) * 57.295780181884766);
}

std::optional<float> oiledLength(float sy, float sceneScaleY) {
    if (!(wide(sy) < 1.5 * wide(sceneScaleY))) return std::nullopt;
    // The limit is tested before the step, so the last step may pass it: at scene scale 1, 1.45
    // still grows to 1.55.
    return static_cast<float>(wide(sy) + 0.1);
}

std::optional<float> wholeHeadAngle(Point d) {
    const float x = d.x, y = d.y;
    // Order matters where zones overlap: (300, 100) also lies in the 45 corner further down, but
    // the narrower 22.5 zone is asked first.
    if (y < 384 && 384 < x && x < 640) return 0.0f;
    if (y > 384 && 384 < x && x < 640) return 180.0f;
    if (x < 512 && 288 < y && y < 480) return 90.0f;
    if (x > 512 && 288 < y && y < 480) return 270.0f;
    if (y < 144 && 192 < x && x < 384) return 22.5f;
    if (x < 192 && 144 < y && y < 240) return 67.5f;
    if (x < 192 && 480 < y && y < 624) return 112.5f;
    if (y > 624 && 192 < x && x < 384) return 157.5f;
    if (y > 624 && 640 < x && x < 832) return 202.5f;
    if (x > 832 && 480 < y && y < 624) return 247.5f;
    if (x > 832 && 144 < y && y < 288) return 292.5f;
    if (y < 144 && 640 < x && x < 832) return 337.5f;
    if (x < 384 && y < 288) return 45.0f;
    if (x < 384 && y > 480) return 135.0f;
    if (x > 640 && y > 480) return 225.0f;
    if (x > 640 && y < 288) return 315.0f;
    return std::nullopt;
}

std::optional<float> strandAngle(Point s, Point d) {
    if (s.x > d.x && s.y > d.y) return 45.0f;
    if (s.x > d.x && s.y < d.y) return 135.0f;
    if (s.x < d.x && s.y < d.y) return 225.0f;
    if (s.x < d.x && s.y > d.y) return 315.0f;
    return std::nullopt;
}

}  // namespace quimbletoft::salon
