// Full-screen backgrounds: splash, menu, pet selection, bathroom, salon and the twenty
// dress-up backgrounds with their thumbnails.
#include <cmath>

#include "art.h"
#include "catalog.h"
#include "pets.h"

namespace art {

namespace {

// The scenes are laid out in this coordinate space with y downwards. It equals the pixel size of
// the full pictures in addBackgrounds, and the thumbnails scale it down.
constexpr double W = 1024, H = 768;

// Covers the full width down to h and leaves anything below untouched.
void sky(cairo_t* cr, Rgb top, Rgb bottom, double h = H) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, 0, W, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this only gives up the local one and
    // has to happen once for each create.
    cairo_pattern_destroy(g);
}

// The ridge follows base - amp * sin(phase + x / W * waves * pi), so waves counts half periods
// across the picture and 2 gives one full wave. With base 520, amp 40 and phase 0.5 the left edge
// lies at about 520 - 19.2 = 500.8.
void hill(cairo_t* cr, double base, double amp, double phase, double waves, Rgb c) {
    cairo_new_path(cr);
    // The shape runs 10 units past the sides and the bottom, which keeps the outline along those
    // edges out of the picture.
    cairo_move_to(cr, -10, H + 10);
    for (int x = -10; x <= W + 10; x += 8) cairo_line_to(cr, x, base - amp * std::sin(phase + x / W * waves * M_PI));
    cairo_line_to(cr, W + 10, H + 10);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, base - amp, 0, H);
    Rgb l = lighten(c, 0.15), d = darken(c, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(g, 1, d.r, d.g, d.b);
    cairo_set_source(cr, g);
    // The path is preserved because the outline below still needs it; a plain fill would leave
    // nothing to stroke.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    strokeInk(cr, kLine, 0.5);
}

// Twelve rays at 30 degree steps run from 1.25 r to 1.6 r, which leaves a gap between them and the
// disc. They form one path and are stroked together.
void sun(cairo_t* cr, double x, double y, double r) {
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_move_to(cr, x + std::cos(a) * r * 1.25, y + std::sin(a) * r * 1.25);
        cairo_line_to(cr, x + std::cos(a) * r * 1.6, y + std::sin(a) * r * 1.6);
    }
    line(cr, hex(0xffd84a), r * 0.16, 0.9);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    shade(cr, hex(0xffd84a), kLine, 0.5, 0.15);
}

// (x, y) is the foot of the trunk and s scales everything. The crown tops out 160 * s above the
// foot, so with s = 1.3 it is 208 high.
void tree(cairo_t* cr, double x, double y, double s, Rgb leaves) {
    roundRectPath(cr, x - 12 * s, y - 70 * s, 24 * s, 74 * s, 8 * s);
    shade(cr, hex(0xa8713f), kLine);
    const double blobs[][3] = {{0, -110, 50}, {-38, -84, 36}, {38, -84, 36}, {0, -70, 34}};
    auto paths = [&](cairo_t* c2) {
        for (auto& b : blobs) {
            // Without a new sub-path cairo would join each circle to the previous one with a
            // straight line.
            cairo_new_sub_path(c2);
            cairo_arc(c2, x + b[0] * s, y + b[1] * s, b[2] * s, 0, 2 * M_PI);
        }
    };
    // The crown is stroked at double width and then filled over, so the inner lines between the
    // four circles disappear and only the outer contour remains.
    paths(cr);
    strokeInk(cr, kLine * 2);
    paths(cr);
    shadeOnly(cr, leaves, 0.3, 0.2);
    gloss(cr, x - 18 * s, y - 130 * s, 18 * s, 10 * s, 0.35);
}

void grassTufts(cairo_t* cr, double y0, double y1, Rgb c, uint32_t seed, int n) {
    Rand rnd(seed);
    for (int i = 0; i < n; ++i) {
        double x = rnd.uniform(0, W), y = rnd.uniform(y0, y1);
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, x + k * 5, y);
            // The comparison yields 1 for the middle blade, which makes it 20 high against 14 for
            // its neighbours. The outer blades spread from 5 to 9 units off centre.
            cairo_line_to(cr, x + k * 9, y - 14 - (k == 0) * 6);
        }
        line(cr, c, 3, 0.8);
    }
}

void flowersField(cairo_t* cr, double y0, double y1, uint32_t seed, int n) {
    Rand rnd(seed);
    for (int i = 0; i < n; ++i) {
        // The margin of 20 exceeds the largest flower size of 15, so the flowers are not placed
        // right at the sides.
        double x = rnd.uniform(20, W - 20), y = rnd.uniform(y0, y1);
        static const uint32_t cs[] = {0xff8fb1, 0xffffff, 0xffd84a, 0xb89ae8, 0xff9a5a};
        // The bounds of range follow the five entries of the colour table; change both together.
        flower(cr, x, y, rnd.uniform(9, 15), hex(cs[rnd.range(0, 4)]), hex(0xffd84a));
    }
}

void clouds(cairo_t* cr, uint32_t seed, int n, double y0, double y1, double alpha = 1.0) {
    Rand rnd(seed);
    for (int i = 0; i < n; ++i) cloud(cr, rnd.uniform(60, W - 60), rnd.uniform(y0, y1), rnd.uniform(34, 56), alpha);
}

// y1 is the lower limit for the stars. Scenes with land pass a height near the horizon, or let a
// hill painted later cover the rest.
void starsSky(cairo_t* cr, uint32_t seed, int n, double y1) {
    Rand rnd(seed);
    for (int i = 0; i < n; ++i) {
        double x = rnd.uniform(0, W), y = rnd.uniform(0, y1), r = rnd.uniform(3, 9);
        sparkle(cr, x, y, r, hex(0xfff6c8), rnd.uniform(0.6, 1.0));
    }
}

void bubblesUp(cairo_t* cr, uint32_t seed, int n) {
    Rand rnd(seed);
    // Bubbles stay in the upper 85 percent, which means centres above y = 652.8.
    for (int i = 0; i < n; ++i) bubble(cr, rnd.uniform(0, W), rnd.uniform(0, H * 0.85), rnd.uniform(8, 26), 1.3);
}

// Fills from y to the bottom edge and hides whatever was painted there before, so scenes call it
// after their wall decoration.
void floorBoards(cairo_t* cr, double y, Rgb c) {
    cairo_rectangle(cr, 0, y, W, H - y);
    shadeOnly(cr, c, 0.15, 0.2);
    // The seams start 26 below the edge and repeat every 30; for y = 640 they fall at 666, 696,
    // 726 and 756. They are collected into one path and stroked once.
    for (double yy = y + 26; yy < H; yy += 30) {
        cairo_move_to(cr, 0, yy);
        cairo_line_to(cr, W, yy);
    }
    line(cr, darken(c, 0.25), 2, 0.5);
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, W, y);
    line(cr, ink(), kLine, 0.6);
}

void curtains(cairo_t* cr, Rgb c) {
    for (double sgn : {-1.0, 1.0}) {
        // Every offset is written as x0 - sgn * d, which points into the picture from either edge:
        // the top corner is at 190 on the left and at 1024 - 190 = 834 on the right.
        double x0 = sgn < 0 ? 0 : W;
        cairo_new_path(cr);
        cairo_move_to(cr, x0, 0);
        cairo_line_to(cr, x0 - sgn * 190, 0);
        cairo_curve_to(cr, x0 - sgn * 150, 200, x0 - sgn * 40, 300, x0 - sgn * 70, 520);
        cairo_line_to(cr, x0, 540);
        cairo_close_path(cr);
        shade(cr, c, kLine, 0.3, 0.25);
        for (int k = 1; k < 4; ++k) {
            // The folds start 45 apart at the top and narrow to 18 apart at y = 500, following the
            // gathered shape of the cloth.
            cairo_move_to(cr, x0 - sgn * k * 45, 0);
            cairo_curve_to(cr, x0 - sgn * k * 38, 160, x0 - sgn * k * 14, 280, x0 - sgn * k * 18, 500);
        }
        line(cr, darken(c, 0.25), 3, 0.5);
        ellipsePath(cr, x0 - sgn * 72, 330, 30, 14);
        shade(cr, hex(0xffd84a), kLine);
    }
    // The rail comes last so that it covers the top edges of both curtains.
    cairo_rectangle(cr, 0, 0, W, 28);
    shade(cr, darken(c, 0.1), kLine, 0.3, 0.2);
}

void bunting(cairo_t* cr, double y, uint32_t seed) {
    Rand rnd(seed);
    cairo_move_to(cr, 0, y);
    cairo_curve_to(cr, 300, y + 60, 700, y + 60, W, y);
    line(cr, ink(), 3, 0.8);
    for (int i = 0; i < 14; ++i) {
        double t = (i + 0.5) / 14.0;
        // This is the height of the cord's curve at the same parameter t: 60 * 3 * t * (1 - t),
        // which gives 45 at the middle. A change to the 60 in the curve above needs the same
        // change here, or the flags leave the cord.
        double x = t * W, yy = y + 60 * 0.75 * 4 * t * (1 - t) * 1.0;
        cairo_new_path(cr);
        cairo_move_to(cr, x - 22, yy);
        cairo_line_to(cr, x + 22, yy);
        cairo_line_to(cr, x, yy + 40);
        cairo_close_path(cr);
        static const uint32_t cs[] = {0xef5a5a, 0xffd84a, 0x6cc86a, 0x4a8fe7, 0xf79ac0, 0x9a72dc};
        shade(cr, hex(cs[rnd.range(0, 5)]), kThinLine, 0.3, 0.2);
    }
}

// Odd rows are shifted by 24, half of the 48 step, which gives a staggered pattern. For y = 20 the
// row index is 0, for y = 68 it is 1.
void wallpaperDots(cairo_t* cr, Rgb c, double y1) {
    for (double y = 20; y < y1; y += 48)
        for (double x = 20 + (int(y / 48) % 2) * 24; x < W; x += 48) {
            heartPath(cr, x, y, 6);
            fillOnly(cr, c, 0.5);
        }
}

// The stem zigzags 18 to each side in six steps from the bottom edge up to a height of h. It is
// stroked in ink at 20 and again in colour at 13, which leaves an edge of 3.5 on each side.
void seaweed(cairo_t* cr, double x, double h, Rgb c) {
    cairo_move_to(cr, x, H);
    for (int k = 1; k <= 6; ++k) cairo_line_to(cr, x + ((k % 2) ? 18 : -18), H - h * k / 6);
    line(cr, ink(), 20, 0.5);
    cairo_move_to(cr, x, H);
    for (int k = 1; k <= 6; ++k) cairo_line_to(cr, x + ((k % 2) ? 18 : -18), H - h * k / 6);
    line(cr, c, 13);
}

// The fish faces right and s scales it. The tail starts at x - 24 * s, slightly inside the body
// that ends at x - 26 * s, so no gap shows between them.
void fish(cairo_t* cr, double x, double y, double s, Rgb c) {
    cairo_new_path(cr);
    cairo_move_to(cr, x + 30 * s, y);
    cairo_curve_to(cr, x + 10 * s, y - 22 * s, x - 20 * s, y - 18 * s, x - 26 * s, y);
    cairo_curve_to(cr, x - 20 * s, y + 18 * s, x + 10 * s, y + 22 * s, x + 30 * s, y);
    cairo_close_path(cr);
    shade(cr, c, kThinLine);
    cairo_new_path(cr);
    cairo_move_to(cr, x - 24 * s, y);
    cairo_line_to(cr, x - 44 * s, y - 14 * s);
    cairo_line_to(cr, x - 44 * s, y + 14 * s);
    cairo_close_path(cr);
    shade(cr, c, kThinLine);
    cairo_arc(cr, x + 14 * s, y - 4 * s, 3.5 * s, 0, 2 * M_PI);
    fillOnly(cr, ink());
}

void snowflakes(cairo_t* cr, uint32_t seed, int n) {
    Rand rnd(seed);
    for (int i = 0; i < n; ++i) {
        double x = rnd.uniform(0, W), y = rnd.uniform(0, H), r = rnd.uniform(3, 8);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        fillOnly(cr, Rgb{1, 1, 1}, 0.9);
    }
}

void bamboo(cairo_t* cr, double x, double w, Rgb c) {
    // The stalk extends 20 beyond the top and the bottom, so its rounded ends stay out of sight.
    roundRectPath(cr, x - w / 2, -20, w, H + 40, w / 2);
    shade(cr, c, kLine, 0.3, 0.2);
    // The remainder of x varies the joint spacing from stalk to stalk. With the positions used in
    // scene 9 it alternates: x = 40 gives 120 and x = 180 gives 140.
    for (double y = 60; y < H; y += 120 + std::fmod(x, 40)) {
        cairo_move_to(cr, x - w / 2, y);
        cairo_line_to(cr, x + w / 2, y);
        line(cr, darken(c, 0.35), 4);
        cairo_new_path(cr);
        cairo_move_to(cr, x + w / 2, y - 6);
        cairo_curve_to(cr, x + w / 2 + 20, y - 30, x + w / 2 + 50, y - 30, x + w / 2 + 64, y - 20);
        cairo_curve_to(cr, x + w / 2 + 40, y - 10, x + w / 2 + 20, y - 6, x + w / 2, y - 6);
        cairo_close_path(cr);
        shade(cr, lighten(c, 0.1), kThinLine);
    }
}

// y is the base line and the tallest peak rises 140 * s above it. The later line down from that
// peak suggests a fold between two faces.
void iceberg(cairo_t* cr, double x, double y, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, x - 120 * s, y);
    cairo_line_to(cr, x - 70 * s, y - 90 * s);
    cairo_line_to(cr, x - 30 * s, y - 60 * s);
    cairo_line_to(cr, x + 10 * s, y - 140 * s);
    cairo_line_to(cr, x + 70 * s, y - 70 * s);
    cairo_line_to(cr, x + 120 * s, y);
    cairo_close_path(cr);
    shade(cr, hex(0xeaf6ff), kLine, 0.4, 0.25);
    cairo_move_to(cr, x + 10 * s, y - 140 * s);
    cairo_line_to(cr, x + 20 * s, y);
    line(cr, hex(0xb7dcf2), 4, 0.8);
}

// (x, y) is the middle of the base. The towers reach from 110 to 190 on each side, so their inner
// edges meet the hall, which is 220 wide.
void castle(cairo_t* cr, double x, double y) {
    Rgb stone = hex(0xf1d7f0);
    for (int k = -1; k <= 1; k += 2) {
        roundRectPath(cr, x + k * 150 - 40, y - 240, 80, 240, 8);
        shade(cr, stone, kLine);
        cairo_new_path(cr);
        cairo_move_to(cr, x + k * 150 - 50, y - 240);
        cairo_line_to(cr, x + k * 150, y - 330);
        cairo_line_to(cr, x + k * 150 + 50, y - 240);
        cairo_close_path(cr);
        shade(cr, hex(0x9a72dc), kLine);
    }
    roundRectPath(cr, x - 110, y - 180, 220, 180, 8);
    shade(cr, stone, kLine);
    cairo_new_path(cr);
    cairo_move_to(cr, x - 40, y);
    cairo_line_to(cr, x - 40, y - 60);
    cairo_curve_to(cr, x - 40, y - 100, x + 40, y - 100, x + 40, y - 60);
    cairo_line_to(cr, x + 40, y);
    cairo_close_path(cr);
    shade(cr, hex(0xb07a50), kLine);
    for (int k = -1; k <= 1; k += 2) {
        cairo_move_to(cr, x + k * 150, y - 330);
        cairo_line_to(cr, x + k * 150, y - 380);
        line(cr, ink(), 4);
        cairo_new_path(cr);
        cairo_move_to(cr, x + k * 150, y - 380);
        // Only the pole position is mirrored. The flag always extends to the right, so both seem
        // to fly in the same wind.
        cairo_line_to(cr, x + k * 150 + 36, y - 368);
        cairo_line_to(cr, x + k * 150, y - 356);
        cairo_close_path(cr);
        shade(cr, hex(0xef5a5a), kThinLine);
    }
}

void balloons(cairo_t* cr, uint32_t seed, int n) {
    Rand rnd(seed);
    for (int i = 0; i < n; ++i) {
        double x = rnd.uniform(60, W - 60), y = rnd.uniform(90, 420);
        static const uint32_t cs[] = {0xef5a5a, 0xffd84a, 0x6cc86a, 0x4a8fe7, 0xf79ac0, 0x9a72dc};
        // The string starts just under the balloon, whose lower end is at y + 40, and is painted
        // before the body.
        cairo_move_to(cr, x, y + 44);
        cairo_curve_to(cr, x - 10, y + 70, x + 10, y + 90, x, y + 120);
        line(cr, ink(), 2.5, 0.7);
        ellipsePath(cr, x, y, 32, 40);
        shade(cr, hex(cs[rnd.range(0, 5)]), kLine, 0.5, 0.2);
        gloss(cr, x - 12, y - 16, 8, 12, 0.7, 0.3);
    }
}

// (x, y) is the centre of the sweet and the stick hangs 160 * s below it. The disc is painted over
// the stick's upper end.
void lollipop(cairo_t* cr, double x, double y, double s, Rgb c) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + 160 * s);
    line(cr, ink(), 12 * s);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + 160 * s);
    line(cr, pal::white(), 7 * s);
    cairo_arc(cr, x, y, 50 * s, 0, 2 * M_PI);
    shade(cr, c, kLine);
    for (int k = 0; k < 3; ++k) {
        cairo_new_path(cr);
        // Three arcs with radii 14, 26 and 38 times s each start 1.3 radians further round, which
        // reads as a swirl.
        cairo_arc(cr, x, y, (14 + k * 12) * s, k * 1.3, k * 1.3 + 4.2);
        line(cr, Rgb{1, 1, 1}, 6 * s, 0.8);
    }
}

// The radius shrinks by 22 per band, which equals the stroke width, so the bands touch without
// overlapping much. With y downwards the range from pi to 2 pi is the upper half. For r = 460 the
// innermost band has a radius of 350.
void rainbow(cairo_t* cr, double x, double y, double r) {
    static const uint32_t cs[] = {0xef5a5a, 0xf7a03c, 0xffd84a, 0x6cc86a, 0x4a8fe7, 0x9a72dc};
    for (int k = 0; k < 6; ++k) {
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r - k * 22, M_PI, 2 * M_PI);
        line(cr, hex(cs[k]), 22, 0.9);
    }
}

void cactus(cairo_t* cr, double x, double y) {
    roundRectPath(cr, x - 22, y - 150, 44, 150, 22);
    shade(cr, hex(0x5fb85a), kLine);
    for (double sgn : {-1.0, 1.0}) {
        // A rectangle is placed by its left edge, so the left arm is moved by its full width of
        // 46. The arms cover x + 22 to x + 68 and x - 68 to x - 22, and the upright parts end
        // flush with them.
        roundRectPath(cr, x + sgn * 22 - (sgn > 0 ? 0 : 46), y - 80, 46, 20, 10);
        shade(cr, hex(0x5fb85a), kLine);
        roundRectPath(cr, x + sgn * 58 - 10, y - 130, 20, 64, 10);
        shade(cr, hex(0x5fb85a), kLine);
    }
    flower(cr, x, y - 154, 14, hex(0xff8fb1), hex(0xffd84a));
}

void planet(cairo_t* cr, double x, double y, double r, Rgb c, bool ring) {
    // The ring is drawn first, so the disc hides its middle and only the two ends show.
    if (ring) {
        ellipsePath(cr, x, y, r * 1.8, r * 0.4, -0.3);
        line(cr, hex(0xffe07a), 8, 0.8);
    }
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    shade(cr, c, kLine, 0.45, 0.3);
}

// The pets' stage in the middle and the space at the sides for the panels.
void stageGlow(cairo_t* cr, double x, double y, double r) {
    // The white fades from 45 percent opacity at the centre to none at r, so the edge of the disc
    // cannot be seen.
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace

// Dress-up background n (1..20); 1 is the dressing room.
void drawDressBackground(cairo_t* cr, int n) {
    // Each scene is painted from back to front, so the order of calls within a case decides what
    // covers what. The seeds are fixed per scene, and changing one alters where its scattered
    // items fall.
    switch (n) {
        case 1:
            sky(cr, hex(0xf6dcf5), hex(0xfbeef7));
            wallpaperDots(cr, hex(0xe9b6e0), 640);
            curtains(cr, hex(0xc77ad8));
            bunting(cr, 40, 1);
            stageGlow(cr, 512, 420, 360);
            // The floor comes last and cuts off the lower part of the glow, which would otherwise
            // reach y = 780.
            floorBoards(cr, 640, hex(0xe6b489));
            break;
        case 2:
            sky(cr, hex(0x8fd3f7), hex(0xdff4ff));
            sun(cr, 870, 110, 56);
            clouds(cr, 2, 4, 80, 240);
            hill(cr, 520, 40, 0.5, 2, hex(0x9fdc7a));
            hill(cr, 600, 30, 2.0, 3, hex(0x7ccf5a));
            flowersField(cr, 620, 760, 2, 40);
            break;
        case 3:
            sky(cr, hex(0x7fd0f5), hex(0xc8ecff));
            sun(cr, 140, 110, 50);
            cairo_rectangle(cr, 0, 430, W, 140);
            shadeOnly(cr, hex(0x4ab0e0), 0.2, 0.15);
            // A row of small half circles along the top of the sea makes the wave crests.
            for (int i = 0; i < 10; ++i) {
                cairo_arc(cr, 50 + i * 110, 440, 30, M_PI, 2 * M_PI);
                line(cr, Rgb{1, 1, 1}, 4, 0.7);
            }
            hill(cr, 580, 16, 1.0, 2, hex(0xf6dfa4));
            tree(cr, 930, 600, 1.2, hex(0x5fb85a));
            star(cr, 200, 680, 22, hex(0xff9a7a));
            break;
        case 4:
            sky(cr, hex(0xbfe9c9), hex(0xe8f8e4));
            for (int i = 0; i < 6; ++i)
                tree(cr, 60 + i * 180, 560 + (i % 2) * 20, 1.3, hex(i % 2 ? 0x5fb85a : 0x4aa860));
            hill(cr, 620, 20, 0.3, 2, hex(0x8fd36a));
            flowersField(cr, 660, 760, 4, 16);
            break;
        case 5:
            sky(cr, hex(0xb6d8f5), hex(0xeaf4ff));
            hill(cr, 480, 60, 0.4, 2, hex(0xf4f8ff));
            hill(cr, 600, 40, 1.6, 3, hex(0xffffff));
            snowflakes(cr, 5, 80);
            tree(cr, 140, 560, 1.0, hex(0x4aa860));
            tree(cr, 900, 580, 1.1, hex(0x4aa860));
            break;
        case 6:
            sky(cr, hex(0x2b2f6e), hex(0x5a4c9a));
            starsSky(cr, 6, 70, 520);
            cairo_arc(cr, 840, 120, 54, 0, 2 * M_PI);
            shade(cr, hex(0xfff1b8), kLine, 0.4, 0.15);
            // The crescent comes from covering the moon with a second disc, shifted 26 right and
            // 16 up. Its flat colour is close to the sky gradient at that height, so a change of
            // the sky colours has to be matched here.
            cairo_arc(cr, 866, 104, 46, 0, 2 * M_PI);
            fillOnly(cr, hex(0x2f3475));
            hill(cr, 600, 30, 0.8, 2, hex(0x3e5a8a));
            break;
        case 7:
            sky(cr, hex(0x5fc4ef), hex(0x1f6fb0));
            bubblesUp(cr, 7, 30);
            fish(cr, 200, 200, 1.4, hex(0xffa04a));
            fish(cr, 820, 320, 1.1, hex(0xf79ac0));
            fish(cr, 700, 150, 0.9, hex(0xffd84a));
            // Heights cycle through 140, 190 and 240. The sea bed is painted afterwards and covers
            // the roots.
            for (int i = 0; i < 8; ++i) seaweed(cr, 40 + i * 135, 140 + (i % 3) * 50, hex(0x4ac070));
            hill(cr, 700, 14, 0, 3, hex(0xf2d49a));
            break;
        case 8:
            sky(cr, hex(0xffd6ec), hex(0xfff0f7));
            clouds(cr, 8, 4, 80, 220);
            hill(cr, 560, 40, 0.5, 2, hex(0xf9a8d0));
            hill(cr, 640, 30, 2.0, 3, hex(0xc9a8f5));
            lollipop(cr, 120, 380, 1.0, hex(0xef5a5a));
            lollipop(cr, 920, 400, 0.9, hex(0x6cc86a));
            break;
        case 9:
            sky(cr, hex(0xd8f2c8), hex(0xf2fbe8));
            for (int i = 0; i < 9; ++i)
                bamboo(cr, 40 + i * 120 + (i % 2) * 20, 36, i % 2 ? hex(0x8fcf5a) : hex(0x6cbf4a));
            hill(cr, 660, 14, 0.2, 2, hex(0x9fdc7a));
            break;
        case 10:
            sky(cr, hex(0xbfe6ff), hex(0xeaf8ff));
            sun(cr, 160, 100, 44);
            iceberg(cr, 180, 520, 1.3);
            iceberg(cr, 860, 500, 1.0);
            // The sea starts at y = 500 and so covers the lowest 20 units of the left iceberg,
            // whose base is at 520.
            cairo_rectangle(cr, 0, 500, W, 120);
            shadeOnly(cr, hex(0x5ab4e8), 0.2, 0.1);
            hill(cr, 620, 12, 0, 2, hex(0xf4faff));
            break;
        case 11:
            sky(cr, hex(0xffd9a8), hex(0xfff1dc));
            for (int i = 0; i < 6; ++i) tree(cr, 70 + i * 180, 560, 1.25, hex(i % 2 ? 0xf28a3c : 0xe8603c));
            hill(cr, 610, 20, 0.3, 2, hex(0xe6b45a));
            {
                Rand rnd(11);
                // The fallen leaves are spread over the whole width and from y = 100 to 740, in
                // the air as well as on the ground, so they are painted after the trees and the
                // hill.
                for (int i = 0; i < 30; ++i) {
                    ellipsePath(cr, rnd.uniform(0, W), rnd.uniform(100, 740), 9, 5, rnd.uniform(0, 3));
                    shade(cr, hex(0xf7a03c), 2.0);
                }
            }
            break;
        case 12:
            sky(cr, hex(0xffe2a8), hex(0xfff5dc));
            sun(cr, 860, 120, 60);
            hill(cr, 540, 50, 0.2, 2, hex(0xf7cf84));
            hill(cr, 630, 30, 2.4, 3, hex(0xf1bd6a));
            cactus(cr, 120, 640);
            cactus(cr, 920, 660);
            break;
        case 13: {
            sky(cr, hex(0xc8d8ff), hex(0xeef2ff));
            cairo_new_path(cr);
            // The ridge begins and ends 20 units outside the picture, so the steep ends of its
            // outline are not visible.
            cairo_move_to(cr, -20, 560);
            cairo_line_to(cr, 200, 220);
            cairo_line_to(cr, 360, 420);
            cairo_line_to(cr, 560, 160);
            cairo_line_to(cr, 800, 440);
            cairo_line_to(cr, 920, 280);
            cairo_line_to(cr, 1044, 560);
            cairo_close_path(cr);
            shade(cr, hex(0xa88ad8), kLine, 0.3, 0.25);
            for (double px : {200.0, 560.0, 920.0}) {
                // The peak heights repeat the corner points of the ridge above, so moving a peak
                // means changing it in both places. The exact comparison of doubles works because
                // the loop uses the very same literals.
                double py = px == 560 ? 160 : (px == 200 ? 220 : 280);
                cairo_new_path(cr);
                cairo_move_to(cr, px - 40, py + 50);
                cairo_line_to(cr, px, py);
                cairo_line_to(cr, px + 40, py + 50);
                cairo_close_path(cr);
                fillOnly(cr, Rgb{1, 1, 1});
            }
            hill(cr, 600, 20, 0.5, 2, hex(0x8fd36a));
            clouds(cr, 13, 3, 90, 200, 0.9);
            break;
        }
        case 14:
            sky(cr, hex(0x1c1c4a), hex(0x3a2c6e));
            starsSky(cr, 14, 110, 768);
            planet(cr, 180, 160, 60, hex(0xf7a03c), true);
            planet(cr, 880, 260, 40, hex(0x6fc3e8), false);
            planet(cr, 760, 90, 22, hex(0xf79ac0), false);
            hill(cr, 640, 20, 0.6, 3, hex(0xb8b0d8));
            break;
        case 15:
            sky(cr, hex(0xa8dcff), hex(0xf0f8ff));
            rainbow(cr, 512, 560, 460);
            // The clouds go over the lower part of the rainbow and soften its two ends at y = 560.
            clouds(cr, 15, 5, 400, 560);
            hill(cr, 620, 20, 1.2, 2, hex(0x9fdc7a));
            break;
        case 16:
            sky(cr, hex(0xffcfe6), hex(0xfff0f7));
            castle(cr, 512, 560);
            hill(cr, 600, 20, 0.6, 2, hex(0x8fd36a));
            flowersField(cr, 640, 760, 16, 20);
            break;
        case 17:
            sky(cr, hex(0x9fdcff), hex(0xe6f6ff));
            balloons(cr, 17, 9);
            hill(cr, 600, 30, 0.2, 2, hex(0x8fd36a));
            break;
        case 18: {
            // sky offers just two colours, so this sunset with a middle stop at 60 percent builds
            // its own gradient. It ends at y = 500; the sea from 480 and the hill paint the area
            // below.
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 500);
            cairo_pattern_add_color_stop_rgb(g, 0, 0.55, 0.45, 0.85);
            cairo_pattern_add_color_stop_rgb(g, 0.6, 1.0, 0.6, 0.55);
            cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.82, 0.5);
            cairo_rectangle(cr, 0, 0, W, 500);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            // The half sun rests on y = 480, exactly where the water begins.
            cairo_arc(cr, 512, 480, 90, M_PI, 2 * M_PI);
            shadeOnly(cr, hex(0xffb347), 0.4, 0.1);
            cairo_rectangle(cr, 0, 480, W, 200);
            shadeOnly(cr, hex(0x8a7ad8), 0.2, 0.2);
            for (int i = 0; i < 6; ++i) {
                // The reflections get shorter towards the viewer, from 260 wide to 160, and stay
                // centred on x = 510.
                cairo_move_to(cr, 380 + i * 10, 500 + i * 18);
                cairo_line_to(cr, 640 - i * 10, 500 + i * 18);
                line(cr, hex(0xffd08a), 5, 0.7);
            }
            hill(cr, 630, 12, 0.5, 2, hex(0x6fae6a));
            break;
        }
        case 19:
            sky(cr, hex(0xbfe9ff), hex(0xf2fbff));
            clouds(cr, 19, 3, 80, 200);
            hill(cr, 560, 20, 0.5, 2, hex(0x8fd36a));
            // Pickets are 34 wide at a step of 60, which leaves gaps of 26. The rail follows after
            // the loop and runs across their front.
            for (int x = 0; x < W; x += 60) {
                roundRectPath(cr, x + 8, 470, 34, 110, 8);
                shade(cr, pal::white(), kThinLine);
            }
            cairo_rectangle(cr, 0, 500, W, 14);
            shade(cr, pal::white(), kThinLine);
            flowersField(cr, 600, 760, 19, 45);
            break;
        // Scene 20 is drawn here, and so is any number outside 1 to 19.
        default:
            sky(cr, hex(0xfff0c8), hex(0xfff8e8));
            bunting(cr, 30, 20);
            balloons(cr, 20, 5);
            {
                Rand rnd(20);
                for (int i = 0; i < 80; ++i) {
                    static const uint32_t cs[] = {0xef5a5a, 0xffd84a, 0x6cc86a, 0x4a8fe7, 0xf79ac0, 0x9a72dc};
                    roundRectPath(cr, rnd.uniform(0, W), rnd.uniform(120, 640), 10, 6, 2);
                    fillOnly(cr, hex(cs[rnd.range(0, 5)]), 0.9);
                }
            }
            // Painted after the confetti, so pieces that reach past y = 640 are cut off at the
            // floor.
            floorBoards(cr, 640, hex(0xe6b489));
            break;
    }
}

void drawBathroom(cairo_t* cr) {
    sky(cr, hex(0xd6f0fb), hex(0xeaf8ff));
    // tiles
    for (int y = 0; y < 600; y += 64)
        for (int x = 0; x < 1024; x += 64) {
            // Tiles of 58 in a grid of 64 leave joints 6 wide, through which the background
            // gradient shows. The last row runs down to y = 634 and is covered by the border strip
            // and the floor.
            roundRectPath(cr, x + 3, y + 3, 58, 58, 10);
            setRgb(cr, ((x + y) / 64) % 2 ? hex(0xc4e8f8) : hex(0xd8f1fc));
            cairo_fill(cr);
        }
    cairo_rectangle(cr, 0, 560, W, 28);
    shade(cr, hex(0x7cc8ea), kLine, 0.3, 0.2);
    // floor
    cairo_rectangle(cr, 0, 588, W, H - 588);
    shadeOnly(cr, hex(0xf3e6d8), 0.2, 0.15);
    for (int x = 0; x < 1024; x += 80) {
        // Each joint leans 40 units to the left on its way down, which gives the floor some depth.
        cairo_move_to(cr, x, 588);
        cairo_line_to(cr, x - 40, H);
    }
    line(cr, hex(0xd8c4b0), 2, 0.8);
    // bath mat under the pet
    ellipsePath(cr, 592, 690, 250, 48);
    shade(cr, hex(0xf7b6d2), kLine, 0.35, 0.2);
    ellipsePath(cr, 592, 690, 220, 36);
    line(cr, Rgb{1, 1, 1}, 4, 0.7);
    // pipe from the valve up and over to the shower head above the pet
    const double vx = 160, vy = 768 - 481, hx = 593, hy = 24;
    // The pipe is traced twice, in ink at width 24 and in metal at 16, which leaves an edge of 4
    // on each side. The valve disc and the shower head are painted later and hide its two ends.
    cairo_move_to(cr, vx, vy);
    cairo_line_to(cr, vx, hy);
    cairo_line_to(cr, hx, hy);
    cairo_line_to(cr, hx, hy + 20);
    line(cr, ink(), 24, 0.85);
    cairo_move_to(cr, vx, vy);
    cairo_line_to(cr, vx, hy);
    cairo_line_to(cr, hx, hy);
    cairo_line_to(cr, hx, hy + 20);
    line(cr, hex(0xc9d4e2), 16);
    cairo_arc(cr, vx, vy, 34, 0, 2 * M_PI);
    shade(cr, hex(0xc9d4e2), kLine, 0.5, 0.25);
    // shower head
    cairo_new_path(cr);
    cairo_move_to(cr, hx - 20, hy + 16);
    cairo_line_to(cr, hx + 20, hy + 16);
    cairo_line_to(cr, hx + 46, hy + 44);
    cairo_line_to(cr, hx - 46, hy + 44);
    cairo_close_path(cr);
    shade(cr, hex(0xb8c6d8), kLine, 0.5, 0.2);
    // Seven holes, 11 apart, reach 33 to either side of the centre, within the half width of 46 at
    // the lower edge.
    for (int i = -3; i <= 3; ++i) {
        cairo_arc(cr, hx + i * 11, hy + 38, 2.5, 0, 2 * M_PI);
        fillOnly(cr, hex(0x7a8aa0));
    }
    // a shelf with a duck, a bottle and a plant
    roundRectPath(cr, 760, 190, 150, 14, 6);
    shade(cr, hex(0xf2c98a), kLine);
    ellipsePath(cr, 800, 174, 22, 16);
    shade(cr, hex(0xffd84a), kThinLine);
    cairo_arc(cr, 788, 156, 12, 0, 2 * M_PI);
    shade(cr, hex(0xffd84a), kThinLine);
    roundRectPath(cr, 840, 140, 26, 50, 8);
    shade(cr, hex(0x9a72dc), kThinLine);
    roundRectPath(cr, 876, 160, 26, 30, 6);
    shade(cr, hex(0xef8a5a), kThinLine);
    for (int k = -1; k <= 1; ++k) {
        ellipsePath(cr, 889 + k * 10, 146, 7, 16, k * 0.5);
        shade(cr, hex(0x6cc86a), 2.0);
    }
    // towel hook on the left wall
    roundRectPath(cr, 250, 330, 90, 120, 24);
    shade(cr, hex(0xffd3e6), kLine, 0.4, 0.2);
    for (int k = 0; k < 2; ++k) {
        cairo_rectangle(cr, 262 + k * 50, 332, 12, 116);
        fillOnly(cr, Rgb{1, 1, 1}, 0.7);
    }
    cairo_arc(cr, 295, 322, 10, 0, 2 * M_PI);
    shade(cr, hex(0xc9d4e2), kThinLine);
    // The bubbles come last so that they float in front of the furniture.
    bubblesUp(cr, 31, 10);
}

void drawSalon(cairo_t* cr) {
    sky(cr, hex(0xffe6d6), hex(0xfff3ea));
    for (int x = 0; x < 1024; x += 64) {
        cairo_rectangle(cr, x, 0, 32, 640);
        fillOnly(cr, hex(0xffd6c4), 0.6);
    }
    // big round mirror behind the pet
    cairo_arc(cr, 512, 330, 300, 0, 2 * M_PI);
    shade(cr, hex(0xf2c24a), kLine, 0.5, 0.25);
    cairo_arc(cr, 512, 330, 272, 0, 2 * M_PI);
    // The glass gradient runs diagonally. Its path is preserved through the fill so that the rim
    // can be outlined, and the pattern may be released before that because the fill is already
    // done.
    cairo_pattern_t* g = cairo_pattern_create_linear(300, 100, 700, 600);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.86, 0.95, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.72, 0.86, 0.97);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    strokeInk(cr, kLine);
    for (int k = 0; k < 2; ++k) {
        cairo_move_to(cr, 330 + k * 50, 240);
        cairo_line_to(cr, 420 + k * 50, 110);
        line(cr, Rgb{1, 1, 1}, 14 - k * 6, 0.6);
    }
    for (int i = 0; i < 10; ++i) {
        double a = i * 2 * M_PI / 10;
        // The bulbs sit on radius 286, halfway between the glass at 272 and the outer frame at
        // 300, so they stay centred on the frame if all three change together.
        cairo_arc(cr, 512 + std::cos(a) * 286, 330 + std::sin(a) * 286, 9, 0, 2 * M_PI);
        shade(cr, hex(0xfff2b0), kThinLine);
    }
    // floor
    cairo_rectangle(cr, 0, 640, W, H - 640);
    fillOnly(cr, hex(0xf8f0ff));
    for (int y = 640; y < 768; y += 32)
        for (int x = ((y / 32) % 2) * 32; x < 1024; x += 64) {
            cairo_rectangle(cr, x, y, 32, 32);
            fillOnly(cr, hex(0xd8c4f0));
        }
    cairo_move_to(cr, 0, 640);
    cairo_line_to(cr, W, 640);
    line(cr, ink(), kLine, 0.6);
    // tool shelf on the left, colour shelf on the right
    roundRectPath(cr, 4, 110, 168, 610, 30);
    shade(cr, hex(0xfff6ee), kLine, 0.4, 0.1);
    roundRectPath(cr, 866, 50, 154, 600, 30);
    shade(cr, hex(0xfff6ee), kLine, 0.4, 0.1);
    for (int r = 0; r < 5; ++r) {
        // The expression equals 157 + r * 116, so the boards lie at 157, 273, 389, 505 and 621,
        // and the last still ends inside the panel that reaches y = 650.
        double y = 768 - (655 - r * 116.0) + 44;
        roundRectPath(cr, 876, y, 134, 10, 5);
        shade(cr, hex(0xf2c98a), kThinLine);
    }
}

// Draws both menu pictures. selection changes the seeds for clouds and flowers, so the two differ
// in detail, and it replaces the rainbow with two platforms.
void drawMenuBackground(cairo_t* cr, bool selection) {
    sky(cr, hex(0x8fd8f7), hex(0xe6f8ff));
    sun(cr, 110, 100, 52);
    clouds(cr, selection ? 41 : 40, 4, 70, 220);
    hill(cr, 500, 50, 0.6, 2, hex(0xa6e07e));
    hill(cr, 600, 40, 2.2, 3, hex(0x7ccf5a));
    tree(cr, 70, 560, 1.3, hex(0x4aa860));
    tree(cr, 960, 580, 1.4, hex(0x5fb85a));
    flowersField(cr, 630, 760, selection ? 43 : 42, 30);
    grassTufts(cr, 600, 760, hex(0x4a9a3a), 44, 40);
    if (selection) {
        // two round stages under the pets (panda left, penguin right)
        for (int k = 0; k < 2; ++k) {
            // Written from the bottom edge, the heights come to 768 - 440 + 190 = 518 on the left
            // and 768 - 420 + 190 = 538 on the right.
            double x = k ? 710 : 327, y = 768 - (k ? 420 : 440) + 190;
            ellipsePath(cr, x, y, 150, 34);
            shade(cr, k ? hex(0x8fd3f7) : hex(0xf7b6d2), kLine, 0.4, 0.2);
            ellipsePath(cr, x, y - 6, 132, 24);
            line(cr, Rgb{1, 1, 1}, 4, 0.7);
        }
    } else {
        rainbow(cr, 512, 420, 330);
    }
}

// (cx, cy) is the centre of the coin, whose radius is 150. The pad is set 36 below the centre to
// make room for the four toes, which are placed in mirrored pairs.
void drawPawCoin(cairo_t* cr, double cx, double cy) {
    cairo_arc(cr, cx, cy, 150, 0, 2 * M_PI);
    shade(cr, hex(0xf7a03c), kLine, 0.45, 0.25);
    cairo_arc(cr, cx, cy, 128, 0, 2 * M_PI);
    line(cr, Rgb{1, 1, 1}, 8, 0.9);
    ellipsePath(cr, cx, cy + 36, 50, 42);
    shade(cr, pal::white(), kLine, 0.4, 0.1);
    const double toes[4][2] = {{-58, -22}, {-22, -62}, {22, -62}, {58, -22}};
    for (auto& t : toes) {
        ellipsePath(cr, cx + t[0], cy + t[1], 20, 24);
        shade(cr, pal::white(), kLine, 0.4, 0.1);
    }
}

void drawSplash(cairo_t* cr) {
    // The outer circle of radius 700 around the middle reaches past the corners, which are 640
    // away, so the gradient ends outside the picture.
    cairo_pattern_t* g = cairo_pattern_create_radial(512, 300, 40, 512, 384, 700);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.96, 0.85);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.99, 0.72, 0.62);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // sun-burst rays
    for (int i = 0; i < 24; ++i) {
        // Each ray takes up half of its 15 degree step, so lit wedges and gaps are both 7.5
        // degrees wide. The length of 900 reaches beyond the farthest corner, about 694 from the
        // origin of the rays.
        double a0 = i * 2 * M_PI / 24, a1 = a0 + M_PI / 24;
        cairo_move_to(cr, 512, 300);
        cairo_line_to(cr, 512 + std::cos(a0) * 900, 300 + std::sin(a0) * 900);
        cairo_line_to(cr, 512 + std::cos(a1) * 900, 300 + std::sin(a1) * 900);
        cairo_close_path(cr);
        fillOnly(cr, Rgb{1, 1, 1}, 0.18);
    }
    // the maker's badge: the paw coin in a ring of stars
    drawPawCoin(cr, 512, 280);
    for (int i = 0; i < 8; ++i) {
        // Subtracting a quarter turn puts the first star at the top. Radius 190 leaves room
        // between the stars and the coin's edge at 150.
        double a = i * 2 * M_PI / 8 - M_PI / 2;
        star(cr, 512 + std::cos(a) * 190, 280 + std::sin(a) * 190, 16, hex(0xffd84a));
    }
    // the two pets peeking in from the sides
    for (int k = 0; k < 2; ++k) {
        cairo_save(cr);
        // A pet's origin is the centre of its head, so this places the head, and the tilt that
        // follows turns the figure about that point. The tilts are opposite, so both heads lean
        // towards the middle.
        cairo_translate(cr, k ? 850 : 175, 500);
        cairo_rotate(cr, k ? -0.12 : 0.12);
        cairo_scale(cr, 1.15, 1.15);
        Look l;
        l.tuft = true;
        l.arms = Arms::Wave;
        l.eyes = Eyes::Happy;
        l.mouth = Mouth::Grin;
        drawPet(cr, k ? Pet::Penguin : Pet::Panda, l);
        cairo_restore(cr);
    }
    bubblesUp(cr, 51, 14);
}

// Appends name, pixel size and drawing function for each picture. The functions only run when the
// catalogue calls them. Scene 1 is listed twice at full size, once as dress-Bg1.png and again
// within the loop.
void addBackgrounds(Catalog& c) {
    c.push_back({"splash_tulvarex_landscape.png", 1024, 768, [](cairo_t* cr) { drawSplash(cr); }});
    c.push_back({"BG.png", 1024, 768, [](cairo_t* cr) { drawMenuBackground(cr, false); }});
    c.push_back({"BG_level.png", 1024, 768, [](cairo_t* cr) { drawMenuBackground(cr, true); }});
    c.push_back({"BathroomBg.png", 1024, 768, [](cairo_t* cr) { drawBathroom(cr); }});
    c.push_back({"Hair-Cut-Bg.png", 1024, 768, [](cairo_t* cr) { drawSalon(cr); }});
    c.push_back({"dress-Bg1.png", 1024, 768, [](cairo_t* cr) { drawDressBackground(cr, 1); }});
    for (int n = 1; n <= 20; ++n) {
        // n is captured by value because the function may run long after the loop variable has
        // gone.
        c.push_back({fmt("background_%d.png", n), 1024, 768, [=](cairo_t* cr) { drawDressBackground(cr, n); }});
        c.push_back({fmt("background%d.png", n), 100, 80, [=](cairo_t* cr) {
                         softShadow(cr, 51, 43, 50, 40, 0.25);
                         roundRectPath(cr, 3, 3, 94, 74, 14);
                         cairo_save(cr);
                         // The clip rounds the corners of the thumbnail. It is set before the
                         // scaling, so the frame is measured in thumbnail pixels while the scene
                         // keeps its own coordinates.
                         cairo_clip_preserve(cr);
                         // Width and height shrink by slightly different factors, 0.098 and 0.104,
                         // so the whole scene fits and circles come out a little taller than wide.
                         cairo_scale(cr, 100.0 / 1024, 80.0 / 768);
                         // The line scale is not tied to the cairo context, so the restore below
                         // does not undo it. It has to be set back to 1.0 by hand before the frame
                         // is stroked, or later drawings would keep the thin lines.
                         setLineScale(0.25);
                         drawDressBackground(cr, n);
                         setLineScale(1.0);
                         cairo_restore(cr);
                         // The frame is added again after the restore, when clip and scaling are
                         // gone; inside the clip the outer half of its line would be cut away.
                         roundRectPath(cr, 3, 3, 94, 74, 14);
                         strokeInk(cr, kLine);
                         roundRectPath(cr, 8, 8, 84, 64, 10);
                         line(cr, Rgb{1, 1, 1}, 2.5, 0.8);
                     }});
    }
}

}  // namespace art
