// Drawing toolkit shared by every picture of the game: palette, outlines, shading with a
// light from the top left, and the small shapes (stars, hearts, clouds) the scenes reuse.
// Pictures are drawn with cairo in picture pixels (y downwards).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb hex(uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double t);
Rgb darken(Rgb c, double t);
void setRgb(cairo_t* cr, Rgb c, double alpha = 1.0);

// One outline colour and weight across the whole game.
inline constexpr double kLine = 4.0;
inline constexpr double kThinLine = 3.0;
Rgb ink();
// Multiplier on outline weights (thumbnails draw thinner outlines).
double lineScale();
void setLineScale(double s);

// The palette.
namespace pal {
Rgb cream();
Rgb white();
Rgb pink();
Rgb red();
Rgb orange();
Rgb yellow();
Rgb green();
Rgb teal();
Rgb sky();
Rgb blue();
Rgb purple();
Rgb navy();
Rgb brown();
Rgb hairNatural();
Rgb blush();
Rgb water();
}  // namespace pal

// Colour of hair picture number n (1..18); 2 is the pets' natural hair.
Rgb hairColour(int n);

// Deterministic pseudo-random numbers (fixed seed per picture).
class Rand {
public:
    explicit Rand(uint32_t seed) : m_state(seed * 2654435761u + 12345u) {}
    uint32_t next();
    double uniform(double lo, double hi);
    int range(int lo, int hi);  // inclusive
private:
    uint32_t m_state;
};

// Paths (they add to the current path, never fill).
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double angle = 0.0);
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double r, double inner, int points, double rot = 0.0);
void heartPath(cairo_t* cr, double cx, double cy, double s);
void dropPath(cairo_t* cr, double cx, double cy, double w, double h);  // tear drop, tip up

// Fill the current path with a shaded colour (lit from the top left) and stroke the outline;
// the path is consumed.
void shade(cairo_t* cr, Rgb base, double line = kLine, double light = 0.35, double dark = 0.22);
// Same with a flat fill.
void flat(cairo_t* cr, Rgb base, double line = kLine, double alpha = 1.0);
// Fill only (no outline), path consumed.
void fillOnly(cairo_t* cr, Rgb base, double alpha = 1.0);
// Shaded fill without outline.
void shadeOnly(cairo_t* cr, Rgb base, double light = 0.35, double dark = 0.22);
// Outline only.
void strokeInk(cairo_t* cr, double line = kLine, double alpha = 0.92);
// A soft white highlight ellipse.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.55, double angle = -0.5);
// A soft dark ellipse used as a ground shadow.
void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.22);
// A thin line (stroke) in a colour, path consumed.
void line(cairo_t* cr, Rgb c, double width, double alpha = 1.0);

// Little shapes.
void cloud(cairo_t* cr, double cx, double cy, double s, double alpha = 1.0);
void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha = 1.0);
void bubble(cairo_t* cr, double cx, double cy, double r, double alpha = 1.0);
void flower(cairo_t* cr, double cx, double cy, double r, Rgb petal, Rgb centre);
void heart(cairo_t* cr, double cx, double cy, double s, Rgb c);
void star(cairo_t* cr, double cx, double cy, double r, Rgb c);

// A round glossy button body (shadow, disc, white ring, gloss) of the given colour. Icons
// are drawn on top by the caller.
void buttonDisc(cairo_t* cr, double cx, double cy, double r, Rgb c);
// Fill the current path white and outline it thinly: the style of every button icon.
void iconFill(cairo_t* cr, Rgb c = Rgb{1, 1, 1});
// A rounded card (shadow, fill, white inner border) used behind tools and thumbnails.
void card(cairo_t* cr, double x, double y, double w, double h, double r, Rgb c);

// Draw `fn` scaled to fit the box (bx, by, bw, bh), keeping the aspect ratio, centred.
void fitInto(cairo_t* cr, double bx, double by, double bw, double bh, double srcW, double srcH,
             const std::function<void(cairo_t*)>& fn);

}  // namespace art
