/*
 * Computes the upright box around a rectangle carried through an affine transform; after a turn
 * the box can be larger than the shape itself.
 */
#include "engine/types.h"

#include <algorithm>

namespace engine {

Rect Affine::applyToRect(const Rect& r) const {
    const Vec2 corners[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                             apply({r.maxX(), r.maxY()})};
    // Seeded from a real corner, since starting at zero would stretch the box to the origin.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
