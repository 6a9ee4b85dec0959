// Hair drawing shared by the strand pictures and the pictures that show hair (bath tufts,
// salon swatches).
#pragma once

#include "art.h"

namespace art {

// A straight lock filling a w x h picture, root at the bottom centre; `sway` moves the tip
// sideways (blow-dry poses) and `wavePhase` shifts its gentle wave.
void drawStraightLock(cairo_t* cr, double w, double h, Rgb c, double sway, double wavePhase);
// A curly lock of the same size and root.
void drawCurlyLock(cairo_t* cr, double w, double h, Rgb c);
// A short tuft centred in its picture.
void drawShortTuft(cairo_t* cr, double w, double h, Rgb c);

}  // namespace art
