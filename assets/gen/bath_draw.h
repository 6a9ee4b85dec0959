// Bath drawings reused outside the bath's own pictures.
#pragma once

#include <cstdint>

#include "art.h"

namespace art {

// A patch of foam bubbles filling w x h.
void drawFoamPatch(cairo_t* cr, double w, double h, uint32_t seed);
// The bath hair cap over the head (kind 0 dry, 1 wet, 2 dry with a curl).
void drawHairCap(cairo_t* cr, double w, double h, Rgb c, int kind);
// One frame of the looping shower spray.
void drawShowerFrame(cairo_t* cr, double w, double h, int frame, int frames);
// The soft round eraser footprint.
void drawBrushFootprint(cairo_t* cr, double w, double h);
// The shower valve wheel.
void drawValve(cairo_t* cr, double w, double h);

}  // namespace art
