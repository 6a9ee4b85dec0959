// Button icons (white with a thin outline), sized for a disc of radius 50 * s centred at (cx, cy).
#pragma once

#include "art.h"

namespace art {

void iconHome(cairo_t* cr, double cx, double cy, double s);
void iconBathtub(cairo_t* cr, double cx, double cy, double s);
void iconScissors(cairo_t* cr, double cx, double cy, double s, Rgb handles);
void iconDress(cairo_t* cr, double cx, double cy, double s, Rgb c);
void iconSpeaker(cairo_t* cr, double cx, double cy, double s, bool on);
void iconGear(cairo_t* cr, double cx, double cy, double s);
void iconShare(cairo_t* cr, double cx, double cy, double s);
void iconPlay(cairo_t* cr, double cx, double cy, double s);
void iconArrow(cairo_t* cr, double cx, double cy, double s, double angle);  // angle 0 points right
void iconGlasses(cairo_t* cr, double cx, double cy, double s);
void iconCrown(cairo_t* cr, double cx, double cy, double s);
void iconScarf(cairo_t* cr, double cx, double cy, double s);
void iconBall(cairo_t* cr, double cx, double cy, double s);
void iconPicture(cairo_t* cr, double cx, double cy, double s);
void iconCamera(cairo_t* cr, double cx, double cy, double s);
void iconRotate(cairo_t* cr, double cx, double cy, double s, bool clockwise);
void iconCross(cairo_t* cr, double cx, double cy, double s);
// The "nothing" sign of radius r used by the thumbnails that take an item off.
void iconNone(cairo_t* cr, double cx, double cy, double r);

}  // namespace art
