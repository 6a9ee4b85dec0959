// Things the pets wear in the dress-up rooms, and their panel thumbnails: dresses, glasses,
// scarves, hair bands and toys. Item 0 of glasses, scarves and toys means "none": its worn
// picture is empty and its thumbnail shows the "nothing" sign.
#include <cmath>

#include "art.h"
#include "catalog.h"
#include "dressup/DressUpProfile.h"
#include "icons.h"
#include "layout.h"

namespace art {

namespace {

// Looks up one of twelve palette colours, and wraps at both ends because callers pass sums such as
// i * 5 + 7 that run far past the table. The second + 12 and % 12 keep a negative index in range:
// -1 gives -1 % 12 = -1, then 11, the last entry. Callers multiply the item number so that
// neighbouring items differ; 5 and 7 share no factor with 12 and so reach every colour, while 3
// reaches only four.
Rgb itemColour(int i) {
    static const uint32_t cs[] = {0xef5a5a, 0xf7a03c, 0xffd84a, 0x6cc86a, 0x3fc7bd, 0x4a8fe7,
                                  0x9a72dc, 0xf79ac0, 0xd8418f, 0x52b6f2, 0x9bd042, 0xf5892e};
    return hex(cs[((i % 12) + 12) % 12]);
}

// ---- glasses: natural box 260 x 110, lenses centred at x 130 -/+ 70 ----

void lensPath(cairo_t* cr, int shape, double cx, double cy, double r) {
    switch (shape) {
        case 0: ellipsePath(cr, cx, cy, r, r); break;
        case 1: heartPath(cr, cx, cy + r * 0.1, r * 1.0); break;
        case 2: starPath(cr, cx, cy, r * 1.15, 0.55, 5); break;
        case 3: roundRectPath(cr, cx - r, cy - r * 0.8, 2 * r, 1.6 * r, r * 0.3); break;
        case 4: {
            cairo_new_sub_path(cr);
            // The side is worked out from cx against 130, the middle of the glasses box, so this
            // shape is tied to that box. The left lens at 60 gets d = -1 and the right one at 200
            // gets d = 1, which mirrors the curve and makes the raised corner at cx + d * r * 1.25
            // point outwards on both.
            double d = cx < 130 ? -1 : 1;
            cairo_move_to(cr, cx - d * r, cy - r * 0.2);
            cairo_curve_to(cr, cx - d * r * 0.6, cy - r * 0.9, cx + d * r * 0.6, cy - r * 0.9, cx + d * r * 1.25,
                           cy - r * 0.95);
            cairo_curve_to(cr, cx + d * r * 1.1, cy + r * 0.5, cx + d * r * 0.4, cy + r * 0.85, cx, cy + r * 0.8);
            cairo_curve_to(cr, cx - d * r * 0.6, cy + r * 0.8, cx - d * r, cy + r * 0.3, cx - d * r, cy - r * 0.2);
            cairo_close_path(cr);
            break;
        }
        default: ellipsePath(cr, cx, cy, r * 1.15, r * 0.8); break;
    }
}

// Draws pair i into the 260 x 110 box; 0 or less leaves the picture empty. Shape repeats every 6
// items, tint every 3 and gems every 4, while the frame colour steps through the palette by 5, so
// pairs of the same shape still differ. Pair 7, for example, has the round shape of pair 1, but
// its frame takes entry 36 % 12 = 0 where pair 1 takes entry 6.
void drawGlasses(cairo_t* cr, int i) {
    if (i <= 0) return;
    int shape = (i - 1) % 6;
    Rgb frame = itemColour(i * 5 + 1);
    // The dark tint goes with the higher opacity of 0.75 on the next line; both test i % 3 == 0
    // and have to change together.
    Rgb tint = i % 3 == 0 ? hex(0x2f3550) : (i % 3 == 1 ? hex(0x6fb8f0) : hex(0xf07aa8));
    double tintA = i % 3 == 0 ? 0.75 : 0.45;
    const double r = 38, cy = 55;
    for (double sgn : {-1.0, 1.0}) {
        // Lens centres come out at x 60 and 200.
        double cx = 130 + sgn * 70;
        // temple stub
        cairo_move_to(cr, cx + sgn * r * 1.05, cy - 10);
        // The stub is drawn before its lens so that the frame stroke covers the inner end.
        // Multiplying by sgn sends it away from the middle on either side.
        cairo_line_to(cr, cx + sgn * (r + 16), cy - 16);
        line(cr, ink(), 11);
        cairo_move_to(cr, cx + sgn * r * 1.05, cy - 10);
        cairo_line_to(cr, cx + sgn * (r + 16), cy - 16);
        line(cr, frame, 6);
        lensPath(cr, shape, cx, cy, r);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setRgb(cr, ink());
        cairo_set_line_width(cr, 16);
        // Both strokes use the same path, so it has to be preserved until the fill. The 16 wide
        // ink stroke goes under the 10 wide frame stroke and leaves a 3 unit dark rim on each
        // side. The tint comes last and also washes over the inner half of the frame.
        cairo_stroke_preserve(cr);
        setRgb(cr, frame);
        cairo_set_line_width(cr, 10);
        cairo_stroke_preserve(cr);
        setRgb(cr, tint, tintA);
        cairo_fill(cr);
        gloss(cr, cx - r * 0.35, cy - r * 0.35, r * 0.32, r * 0.16, 0.8, -0.6);
        cairo_move_to(cr, cx + r * 0.2, cy + r * 0.35);
        cairo_line_to(cr, cx + r * 0.45, cy + r * 0.1);
        line(cr, Rgb{1, 1, 1}, 4, 0.6);
    }
    // bridge
    cairo_move_to(cr, 130 - 34, cy - 8);
    // With r = 38 the inner lens edges of a round pair are at x 98 and 162. The bridge runs from
    // 96 to 164, overlapping each by 2 units so that no gap shows, and is drawn after the lenses
    // to lie on top.
    cairo_curve_to(cr, 120, cy - 22, 140, cy - 22, 130 + 34, cy - 8);
    line(cr, ink(), 13);
    cairo_move_to(cr, 130 - 34, cy - 8);
    cairo_curve_to(cr, 120, cy - 22, 140, cy - 22, 130 + 34, cy - 8);
    line(cr, frame, 7);
    // True for pairs 2, 6, 10, 14 and 18.
    if (i % 4 == 2) {
        // little gems on the corners
        star(cr, 130 - 70 - r + 6, cy - r * 0.7, 8, hex(0xffe07a));
        star(cr, 130 + 70 + r - 6, cy - r * 0.7, 8, hex(0xffe07a));
    }
}

// ---- scarves: natural box 280 x 190, the wrap along the top ----

void scarfPattern(cairo_t* cr, int kind, Rgb base, double x0, double y0, double w, double h) {
    Rgb p = lighten(base, 0.6);
    switch (kind) {
        case 0:
            for (double x = x0 + 6; x < x0 + w; x += 26) {
                cairo_rectangle(cr, x, y0, 11, h);
                fillOnly(cr, p, 0.85);
            }
            break;
        case 1:
            for (double y = y0 + 8; y < y0 + h; y += 18)
                for (double x = x0 + 8 + (int((y - y0) / 18) % 2) * 9; x < x0 + w; x += 18) {
                    cairo_arc(cr, x, y, 4, 0, 2 * M_PI);
                    fillOnly(cr, p, 0.9);
                }
            break;
        case 2:
            // Each step adds one 24 wide V to the path, and the single stroke after the loop draws
            // them all. Since the next V starts where the last one ended, they read as one zigzag
            // between 30% and 60% of the height.
            for (double x = x0; x < x0 + w; x += 24) {
                cairo_move_to(cr, x, y0 + h * 0.3);
                cairo_line_to(cr, x + 12, y0 + h * 0.6);
                cairo_line_to(cr, x + 24, y0 + h * 0.3);
            }
            line(cr, p, 5, 0.9);
            break;
        case 3:
            for (double y = y0 + 14; y < y0 + h; y += 30)
                for (double x = x0 + 14; x < x0 + w; x += 30) heartPath(cr, x, y, 6);
            fillOnly(cr, p, 0.9);
            break;
        default: break;
    }
}

// Paints from back to front: two tails, then the wrap over their top ends, then the knot. Changing
// the order would show the cut tops of the tails. Scarf 0 draws nothing; patterns repeat every
// five scarves, with 4, 9, 14 and 19 plain.
void drawScarf(cairo_t* cr, int i) {
    if (i <= 0) return;
    Rgb base = itemColour(i * 7);
    int pattern = i % 5;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // tails hanging from the knot
    auto tail = [&](double x, double ang, double len) {
        cairo_save(cr);
        // Moves the origin to the top middle of the tail, so the rotation swings it from the neck
        // and the shape can be drawn straight down from y 0.
        cairo_translate(cr, x, 40);
        cairo_rotate(cr, ang);
        roundRectPath(cr, -20, 0, 40, len, 10);
        cairo_save(cr);
        // The clip keeps shading and pattern inside the rounded tail, and the inner save and
        // restore limit it to those two steps. The outline and fringe that follow must be
        // unclipped, because they reach outside the shape.
        cairo_clip_preserve(cr);
        shadeOnly(cr, base, 0.35, 0.2);
        scarfPattern(cr, pattern, base, -20, 0, 40, len);
        cairo_restore(cr);
        // The path is not part of what cairo_restore brings back, so the outline is laid again
        // before it is inked. Inking after the pattern keeps the edge crisp.
        roundRectPath(cr, -20, 0, 40, len, 10);
        strokeInk(cr, kLine);
        for (int k = 0; k < 5; ++k) {
            // Five threads at x -15 to 15, starting 2 units inside the hem so that they join it.
            // The loop runs twice, first 6 wide in ink and then 3 wide in colour, to give each
            // thread a dark edge.
            cairo_move_to(cr, -15 + k * 7.5, len - 2);
            cairo_line_to(cr, -15 + k * 7.5, len + 12);
        }
        line(cr, ink(), 6);
        for (int k = 0; k < 5; ++k) {
            cairo_move_to(cr, -15 + k * 7.5, len - 2);
            cairo_line_to(cr, -15 + k * 7.5, len + 12);
        }
        line(cr, lighten(base, 0.2), 3);
        cairo_restore(cr);
    };
    // A negative angle swings the lower end to the right and a positive one to the left, so the
    // two tails lean towards each other and end close together near x 199.
    tail(178, -0.18, 120);
    tail(206, 0.08, 104);
    // the wrap
    cairo_new_path(cr);
    cairo_move_to(cr, 12, 12);
    cairo_curve_to(cr, 90, 34, 190, 34, 268, 12);
    cairo_line_to(cr, 264, 48);
    cairo_curve_to(cr, 190, 72, 90, 72, 16, 48);
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    shadeOnly(cr, base, 0.35, 0.2);
    // The pattern box is larger than the wrap, whose lowest point is about y 66, so the clip alone
    // decides where the pattern ends.
    scarfPattern(cr, pattern, base, 0, 0, 280, 80);
    cairo_restore(cr);
    // These are the same points as the clip shape above; a change to one set must be made in the
    // other, or the ink line will leave the edge of the cloth.
    cairo_move_to(cr, 12, 12);
    cairo_curve_to(cr, 90, 34, 190, 34, 268, 12);
    cairo_line_to(cr, 264, 48);
    cairo_curve_to(cr, 190, 72, 90, 72, 16, 48);
    cairo_close_path(cr);
    strokeInk(cr, kLine);
    // knot
    ellipsePath(cr, 190, 50, 24, 20);
    shade(cr, darken(base, 0.05), kLine, 0.35, 0.25);
    gloss(cr, 100, 30, 40, 5, 0.45, 0.05);
}

// ---- hair bands: drawn around the head centre (0, 0), band radii 195 x 182 ----

constexpr double kBandRx = 195, kBandRy = 182;

void bandArc(cairo_t* cr, Rgb c) {
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        cairo_save(cr);
        // The scale turns a unit circle into the 195 x 182 ellipse and is undone before stroking.
        // The path survives the restore, but the pen would otherwise be stretched by the same
        // factors.
        cairo_scale(cr, kBandRx, kBandRy);
        cairo_arc(cr, 0, 0, 1, M_PI * 1.12, M_PI * 1.88);
        cairo_restore(cr);
        if (pass == 0)
            line(cr, ink(), 26);
        else
            line(cr, c, 18);
    }
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_scale(cr, kBandRx - 4, kBandRy - 4);
    // The shine covers only the upper left part, from 1.2 pi to the top.
    cairo_arc(cr, 0, 0, 1, M_PI * 1.2, M_PI * 1.5);
    cairo_restore(cr);
    line(cr, Rgb{1, 1, 1}, 5, 0.55);
}

// Draws a bow with its knot at (x, y), each loop staying within 52 * s of it sideways. The size is
// multiplied into the coordinates instead of using cairo_scale, so the small collar bow at s =
// 0.45 is not given a thinner outline by the scaling. The knot is painted last to cover the point
// where the loops meet.
void bow(cairo_t* cr, double x, double y, double s, Rgb c) {
    for (double sgn : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + sgn * 30 * s, y - 34 * s, x + sgn * 52 * s, y - 14 * s, x + sgn * 46 * s, y + 4 * s);
        cairo_curve_to(cr, x + sgn * 42 * s, y + 26 * s, x + sgn * 18 * s, y + 20 * s, x, y);
        cairo_close_path(cr);
        shade(cr, c, kLine, 0.4, 0.22);
    }
    ellipsePath(cr, x, y, 12 * s, 11 * s);
    shade(cr, darken(c, 0.1), kLine, 0.35, 0.2);
}

// Draws the band and then one of ten decorations around the origin, which stands for the head
// centre. There is no early exit for 0, so band 0 is a real band with a bow. Bands i and i + 10
// share a decoration, but 3 * 10 = 30 moves the band colour six palette places, so they still
// differ.
void drawHairBand(cairo_t* cr, int i) {
    Rgb c = itemColour(i * 3 + 2);
    int kind = i % 10;
    bandArc(cr, c);
    // decoration spot on the upper left of the band
    double a = -M_PI * 0.64;
    double dx = std::cos(a) * kBandRx, dy = std::sin(a) * kBandRy;
    switch (kind) {
        case 0: bow(cr, dx, dy, 1.0, itemColour(i + 7)); break;
        case 1:
            flower(cr, dx, dy, 32, hex(0xffb3d0), hex(0xffd84a));
            flower(cr, dx + 42, dy - 10, 22, hex(0xffffff), hex(0xffd84a));
            break;
        case 2: {  // crown on top
            cairo_save(cr);
            cairo_translate(cr, -40, -kBandRy - 6);
            cairo_scale(cr, 1.6, 1.6);
            iconCrown(cr, 0, 0, 1.0);
            cairo_restore(cr);
            break;
        }
        case 3: heart(cr, dx, dy, 30, hex(0xff6f91)); break;
        case 4: star(cr, dx, dy, 36, hex(0xffd84a)); break;
        case 5:  // bunny ears
            for (double sgn : {-1.0, 1.0}) {
                // At x 70 the band's centre line is about 170 above the head centre, and 0.92 *
                // 182 is about 167, so the ears are rooted on the band. Each ellipse reaches 8
                // units below its root to hide the join, and the rotation about the root tips the
                // ears outwards.
                double ex = sgn * 70, ey = -kBandRy * 0.92;
                cairo_save(cr);
                cairo_translate(cr, ex, ey);
                cairo_rotate(cr, sgn * 0.25);
                ellipsePath(cr, 0, -36, 20, 44);
                shade(cr, pal::white(), kLine, 0.4, 0.15);
                ellipsePath(cr, 0, -34, 10, 32);
                fillOnly(cr, hex(0xffb3c8));
                cairo_restore(cr);
            }
            break;
        case 6:  // cherries
            for (int k = 0; k < 2; ++k) {
                cairo_move_to(cr, dx + 6, dy - 30);
                // Both stems start at one point and end at dy + 4. The fruit tops are at dy - 1
                // and are drawn afterwards, so they cover the stem ends.
                cairo_curve_to(cr, dx + 2, dy - 14, dx - 14 + k * 28, dy - 8, dx - 14 + k * 28, dy + 4);
                line(cr, hex(0x3f8f3a), 5);
            }
            for (int k = 0; k < 2; ++k) {
                cairo_arc(cr, dx - 14 + k * 28, dy + 14, 15, 0, 2 * M_PI);
                shade(cr, hex(0xef3a4a), kLine, 0.4, 0.2);
                gloss(cr, dx - 19 + k * 28, dy + 8, 4, 3, 0.9);
            }
            break;
        case 7: {  // butterfly
            Rgb w1 = itemColour(i + 4);
            for (double sgn : {-1.0, 1.0}) {
                ellipsePath(cr, dx + sgn * 20, dy - 10, 20, 16, sgn * 0.5);
                shade(cr, w1, kLine, 0.4, 0.2);
                ellipsePath(cr, dx + sgn * 16, dy + 14, 13, 11, -sgn * 0.4);
                shade(cr, lighten(w1, 0.3), kLine, 0.4, 0.2);
            }
            ellipsePath(cr, dx, dy, 6, 22);
            shade(cr, ink(), 0, 0.3, 0.1);
            break;
        }
        case 8:  // daisy chain along the band
            for (int k = 0; k < 5; ++k) {
                // Angles 1.2, 1.35, 1.5, 1.65 and 1.8 pi spread five flowers evenly about the top
                // of the band.
                double aa = M_PI * (1.2 + 0.15 * k);
                flower(cr, std::cos(aa) * kBandRx, std::sin(aa) * kBandRy, 18, pal::white(), hex(0xffd84a));
            }
            break;
        case 9:  // tiara
            for (int k = -2; k <= 2; ++k) {
                double x = k * 26.0, y = -kBandRy - 4 + std::abs(k) * 6.0;
                // The stars shrink and sit lower away from the middle: k = 0 gives radius 16 at y
                // -202, and k = 2 or -2 gives radius 10 at y -182.
                starPath(cr, x, y - 16 + std::abs(k) * 4.0, 16 - std::abs(k) * 3.0, 0.45, 5);
                shade(cr, hex(0xc9e6ff), kThinLine, 0.5, 0.2);
            }
            cairo_arc(cr, 0, -kBandRy - 6, 9, 0, 2 * M_PI);
            shade(cr, hex(0xff6f91), kThinLine, 0.5, 0.2);
            break;
    }
}

// Worn hair band picture: the band follows the head of the pet in that room.
void drawHairBandWorn(cairo_t* cr, int i, double headX, double headY) {
    cairo_save(cr);
    cairo_translate(cr, headX, headY);
    drawHairBand(cr, i);
    cairo_restore(cr);
}

// ---- toys: natural box 160 x 150 ----

void drawToy(cairo_t* cr, int i) {
    if (i <= 0) return;
    int kind = (i - 1) % 10;
    Rgb c = itemColour(i * 5 + 3), c2 = itemColour(i * 5 + 7);
    softShadow(cr, 80, 136, 60, 10, 0.25);
    switch (kind) {
        case 0:  // ball
            cairo_arc(cr, 80, 86, 46, 0, 2 * M_PI);
            shade(cr, c, kLine, 0.45, 0.25);
            cairo_save(cr);
            cairo_arc(cr, 80, 86, 46, 0, 2 * M_PI);
            cairo_clip(cr);
            // Two large circles, cut off by the ball's clip, make the curved bands. The lower one
            // tops out at y 90 and the upper one ends at y 70, so a 20 unit stripe of the first
            // colour is left across the middle.
            cairo_arc(cr, 80, 150, 60, 0, 2 * M_PI);
            fillOnly(cr, c2);
            cairo_arc(cr, 80, 20, 50, 0, 2 * M_PI);
            fillOnly(cr, Rgb{1, 1, 1}, 0.9);
            cairo_restore(cr);
            // The band fills have covered the inner half of the first outline, so the rim is inked
            // again once the clip is gone.
            cairo_arc(cr, 80, 86, 46, 0, 2 * M_PI);
            strokeInk(cr, kLine);
            star(cr, 80, 86, 14, hex(0xffd84a));
            break;
        case 1:  // rubber duck
            ellipsePath(cr, 84, 102, 56, 34);
            shade(cr, hex(0xffd84a), kLine, 0.45, 0.25);
            cairo_arc(cr, 62, 58, 30, 0, 2 * M_PI);
            shade(cr, hex(0xffd84a), kLine, 0.45, 0.25);
            cairo_new_path(cr);
            cairo_move_to(cr, 34, 58);
            cairo_curve_to(cr, 20, 56, 14, 66, 20, 70);
            cairo_curve_to(cr, 28, 72, 34, 68, 38, 66);
            cairo_close_path(cr);
            shade(cr, hex(0xf7a03c), kThinLine);
            cairo_arc(cr, 60, 50, 5, 0, 2 * M_PI);
            fillOnly(cr, ink());
            ellipsePath(cr, 96, 96, 24, 14, -0.3);
            shade(cr, hex(0xffe680), kThinLine);
            break;
        case 2:  // teddy
            for (double sgn : {-1.0, 1.0}) {
                cairo_arc(cr, 80 + sgn * 28, 30, 14, 0, 2 * M_PI);
                shade(cr, hex(0xc8864f), kLine);
            }
            ellipsePath(cr, 80, 106, 40, 34);
            shade(cr, hex(0xc8864f), kLine);
            // The head is drawn after the ears and body so that it overlaps both. Of the whole toy
            // only the heart on the belly takes the item colour.
            cairo_arc(cr, 80, 56, 34, 0, 2 * M_PI);
            shade(cr, hex(0xd49a62), kLine);
            ellipsePath(cr, 80, 68, 14, 10);
            shade(cr, hex(0xf4d8b0), kThinLine);
            for (double sgn : {-1.0, 1.0}) {
                cairo_arc(cr, 80 + sgn * 13, 50, 4, 0, 2 * M_PI);
                fillOnly(cr, ink());
            }
            ellipsePath(cr, 80, 64, 5, 4);
            fillOnly(cr, ink());
            heart(cr, 80, 106, 12, c);
            break;
        case 3:  // car
            roundRectPath(cr, 14, 64, 132, 44, 16);
            shade(cr, c, kLine, 0.45, 0.25);
            cairo_new_path(cr);
            // The cabin starts at y 66, 2 units below the top edge of the body, and is painted
            // over it so the two join.
            cairo_move_to(cr, 42, 66);
            cairo_curve_to(cr, 50, 36, 110, 36, 118, 66);
            cairo_close_path(cr);
            shade(cr, c, kLine, 0.45, 0.25);
            cairo_new_path(cr);
            cairo_move_to(cr, 54, 64);
            cairo_curve_to(cr, 60, 46, 100, 46, 106, 64);
            cairo_close_path(cr);
            shade(cr, hex(0xbfe6fb), kThinLine);
            for (double x : {44.0, 116.0}) {
                cairo_arc(cr, x, 110, 17, 0, 2 * M_PI);
                shade(cr, ink(), 0, 0.3, 0.1);
                cairo_arc(cr, x, 110, 7, 0, 2 * M_PI);
                fillOnly(cr, hex(0xdde4ee));
            }
            break;
        case 4:  // balloon
            cairo_move_to(cr, 80, 104);
            cairo_curve_to(cr, 70, 118, 92, 128, 80, 146);
            line(cr, ink(), 3);
            ellipsePath(cr, 80, 58, 40, 48);
            shade(cr, c, kLine, 0.5, 0.25);
            cairo_new_path(cr);
            // The tip of the knot at y 104 lies just inside the balloon, whose lower edge is at y
            // 106.
            cairo_move_to(cr, 74, 112);
            cairo_line_to(cr, 86, 112);
            cairo_line_to(cr, 80, 104);
            cairo_close_path(cr);
            flat(cr, c, kThinLine);
            gloss(cr, 64, 40, 10, 16, 0.8, 0.3);
            break;
        case 5:  // drum
            roundRectPath(cr, 26, 56, 108, 64, 10);
            shade(cr, c, kLine, 0.45, 0.25);
            for (int k = 0; k < 4; ++k) {
                cairo_move_to(cr, 32 + k * 32, 58);
                cairo_line_to(cr, 48 + k * 32, 118);
            }
            line(cr, hex(0xffe07a), 4);
            // The drum skin is painted after the laces to hide their upper ends, and before the
            // sticks, which lie over it.
            ellipsePath(cr, 80, 56, 54, 16);
            shade(cr, pal::cream(), kLine, 0.5, 0.1);
            for (double sgn : {-1.0, 1.0}) {
                cairo_move_to(cr, 80 + sgn * 20, 44);
                cairo_line_to(cr, 80 + sgn * 46, 14);
                line(cr, hex(0xb87a4a), 6);
                cairo_arc(cr, 80 + sgn * 48, 12, 7, 0, 2 * M_PI);
                shade(cr, c2, kThinLine);
            }
            break;
        case 6:  // boat
            cairo_new_path(cr);
            cairo_move_to(cr, 14, 92);
            cairo_line_to(cr, 146, 92);
            cairo_curve_to(cr, 130, 126, 30, 126, 14, 92);
            cairo_close_path(cr);
            shade(cr, c, kLine, 0.45, 0.25);
            cairo_move_to(cr, 80, 92);
            cairo_line_to(cr, 80, 18);
            line(cr, ink(), 5);
            cairo_new_path(cr);
            cairo_move_to(cr, 84, 20);
            cairo_line_to(cr, 132, 80);
            cairo_line_to(cr, 84, 80);
            cairo_close_path(cr);
            shade(cr, pal::white(), kLine, 0.4, 0.15);
            break;
        case 7:  // blocks
            for (int k = 0; k < 3; ++k) {
                // Blocks 0 and 1 stand at x 24 and 80. Block 2 is centred above them at x 52, and
                // its lower edge, 28 + 52 = 80, rests exactly on their tops.
                double x = k == 2 ? 52 : 24 + k * 56, y = k == 2 ? 28 : 80;
                roundRectPath(cr, x, y, 54, 52, 8);
                shade(cr, itemColour(i + k * 3), kLine, 0.45, 0.25);
                starPath(cr, x + 27, y + 26, 13, 0.5, 5);
                fillOnly(cr, Rgb{1, 1, 1}, 0.85);
            }
            break;
        case 8:  // rocket
            cairo_new_path(cr);
            cairo_move_to(cr, 80, 10);
            cairo_curve_to(cr, 110, 30, 110, 90, 100, 110);
            cairo_line_to(cr, 60, 110);
            cairo_curve_to(cr, 50, 90, 50, 30, 80, 10);
            cairo_close_path(cr);
            shade(cr, pal::white(), kLine, 0.4, 0.18);
            cairo_arc(cr, 80, 56, 13, 0, 2 * M_PI);
            shade(cr, hex(0x8fd3f7), kLine);
            for (double sgn : {-1.0, 1.0}) {
                cairo_new_path(cr);
                cairo_move_to(cr, 80 + sgn * 24, 84);
                cairo_line_to(cr, 80 + sgn * 44, 118);
                cairo_line_to(cr, 80 + sgn * 18, 110);
                cairo_close_path(cr);
                shade(cr, c, kLine);
            }
            cairo_new_path(cr);
            cairo_move_to(cr, 66, 112);
            cairo_curve_to(cr, 70, 138, 90, 138, 94, 112);
            cairo_close_path(cr);
            shade(cr, hex(0xf7a03c), kThinLine);
            break;
        case 9:  // spinning top
            cairo_new_path(cr);
            cairo_move_to(cr, 24, 70);
            cairo_curve_to(cr, 24, 40, 136, 40, 136, 70);
            cairo_curve_to(cr, 130, 96, 90, 120, 80, 132);
            cairo_curve_to(cr, 70, 120, 30, 96, 24, 70);
            cairo_close_path(cr);
            shade(cr, c, kLine, 0.45, 0.25);
            cairo_move_to(cr, 28, 70);
            cairo_curve_to(cr, 60, 82, 100, 82, 132, 70);
            line(cr, c2, 8);
            // The handle ends at y 48, just where the curved top of the body peaks, at about y
            // 47.5.
            roundRectPath(cr, 72, 22, 16, 26, 5);
            shade(cr, c2, kThinLine);
            break;
    }
}

// ---- dresses: natural box 340 x 190, neckline along the top ----

void drawDress(cairo_t* cr, int i) {
    if (i <= 0) return;
    int kind = (i - 1) % 5;
    Rgb c = itemColour(i * 5), p = lighten(itemColour(i * 5 + 6), 0.35);
    int pattern = (i - 1) / 5;  // 0 dots, 1 stripes, 2 stars, 3 hearts
    // Lays the outline without painting it. It is called once for the clip and shading and again
    // for the ink line, so both use the same shape; its parameter c2 is a cairo context, not a
    // second colour.
    auto body = [&](cairo_t* c2) {
        cairo_new_path(c2);
        switch (kind) {
            case 0:  // A-line dress
            case 1:  // tutu
                cairo_move_to(c2, 100, 6);
                cairo_curve_to(c2, 140, 20, 200, 20, 240, 6);
                cairo_line_to(c2, 250, 70);
                // Kinds 0 and 1 share the bodice and hem corners. The kind tests only move the
                // curve handles, pushing the tutu's sides further out and higher up than those of
                // the plain dress.
                cairo_curve_to(c2, kind ? 330 : 300, kind ? 100 : 130, kind ? 340 : 330, 170, 320, 178);
                cairo_curve_to(c2, 230, 190, 110, 190, 20, 178);
                cairo_curve_to(c2, kind ? 0 : 10, 170, kind ? 10 : 40, kind ? 100 : 130, 90, 70);
                cairo_close_path(c2);
                break;
            case 2:  // T-shirt
            case 4:  // sweater
                cairo_move_to(c2, 110, 6);
                cairo_curve_to(c2, 140, 24, 200, 24, 230, 6);
                cairo_line_to(c2, 300, 40);
                // Shirt and sweater differ only in sleeve length: the cuffs end at about y 100 for
                // the shirt and y 153 for the sweater.
                cairo_line_to(c2, kind == 4 ? 320 : 300, kind == 4 ? 150 : 96);
                cairo_line_to(c2, 262, kind == 4 ? 156 : 104);
                cairo_line_to(c2, 266, 180);
                cairo_curve_to(c2, 200, 188, 140, 188, 74, 180);
                cairo_line_to(c2, 78, kind == 4 ? 156 : 104);
                cairo_line_to(c2, kind == 4 ? 20 : 40, kind == 4 ? 150 : 96);
                cairo_line_to(c2, 40, 40);
                cairo_close_path(c2);
                break;
            case 3:  // overalls with a bib
                cairo_move_to(c2, 120, 40);
                cairo_line_to(c2, 220, 40);
                cairo_line_to(c2, 230, 96);
                cairo_line_to(c2, 290, 100);
                cairo_line_to(c2, 300, 180);
                cairo_curve_to(c2, 220, 188, 120, 188, 40, 180);
                cairo_line_to(c2, 50, 100);
                cairo_line_to(c2, 110, 96);
                cairo_close_path(c2);
                break;
        }
    };
    body(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    shadeOnly(cr, c, 0.4, 0.22);
    for (double y = 20; y < 190; y += 30) {
        // Odd rows start 15 further right, half of the 30 unit spacing: y 20 gives row 0 and x 20,
        // y 50 gives row 1 and x 35. The loops cover the whole box and rely on the clip to trim
        // the marks at the dress edge.
        for (double x = 20 + (int(y / 30) % 2) * 15; x < 330; x += 30) {
            switch (pattern) {
                case 0:
                    cairo_arc(cr, x, y, 6, 0, 2 * M_PI);
                    fillOnly(cr, p, 0.9);
                    break;
                case 1:
                    cairo_rectangle(cr, 0, y, 340, 10);
                    fillOnly(cr, p, 0.35);
                    break;
                case 2:
                    starPath(cr, x, y, 8, 0.5, 5);
                    fillOnly(cr, p, 0.9);
                    break;
                default:
                    heartPath(cr, x, y, 7);
                    fillOnly(cr, p, 0.9);
                    break;
            }
        }
    }
    if (kind == 1) {
        // tutu ruffles
        for (int k = 0; k < 11; ++k) {
            // An arc from 0 to pi is the lower half of the circle, because y grows downwards.
            // Radius 18 is more than half the 30 unit step, so neighbouring scallops overlap, and
            // the clip, still active here, cuts them at the hem.
            cairo_arc(cr, 20 + k * 30, 176, 18, 0, M_PI);
            line(cr, Rgb{1, 1, 1}, 4, 0.7);
        }
    }
    cairo_restore(cr);
    body(cr);
    strokeInk(cr, kLine);
    if (kind == 3) {
        // The straps start 2 units inside the bib's top edge at y 40 and rise outwards to y 4.
        // Each is stroked 16 wide in ink and 10 wide in colour for a 3 unit rim, and the button
        // then goes over the lower end.
        for (double sgn : {-1.0, 1.0}) {
            cairo_move_to(cr, 170 + sgn * 40, 42);
            cairo_line_to(cr, 170 + sgn * 64, 4);
            line(cr, ink(), 16);
            cairo_move_to(cr, 170 + sgn * 40, 42);
            cairo_line_to(cr, 170 + sgn * 64, 4);
            line(cr, c, 10);
            cairo_arc(cr, 170 + sgn * 40, 48, 6, 0, 2 * M_PI);
            shade(cr, hex(0xffd84a), kThinLine);
        }
        roundRectPath(cr, 145, 60, 50, 30, 6);
        flat(cr, lighten(c, 0.3), kThinLine);
    } else {
        // a collar bow
        bow(cr, 170, 22, 0.45, p);
    }
    gloss(cr, 120, 60, 30, 12, 0.35, -0.4);
}

// ---- thumbnails ----

void thumbTile(cairo_t* cr, double w, double h) { card(cr, 0, 0, w, h, 18, hex(0xfff7ec)); }

// Builds a 96 x 96 panel picture whose drawing runs later, when the asset is rendered. Everything
// it needs is therefore captured by value. The src values name the part of the item's own drawing
// space to show, which need not start at 0, 0.
Asset thumb(const std::string& name, bool none, double srcX, double srcY, double srcW, double srcH,
            std::function<void(cairo_t*)> fn) {
    const int w = 96, h = 96;
    return {name, w, h, [=](cairo_t* cr) {
                thumbTile(cr, w, h);
                // Leaves before the line scale is changed, so this early return has nothing to put
                // back.
                if (none) {
                    iconNone(cr, w / 2.0, h / 2.0, 26);
                    return;
                }
                // The line scale is not tied to the cairo context, so it must return to 1.0 after
                // drawing or later pictures would inherit the 0.7. Any new exit between the two
                // calls has to reset it as well.
                setLineScale(0.7);
                // The tile keeps a 12 unit margin, which leaves 72 x 72 for the item.
                fitInto(cr, 12, 12, w - 24, h - 24, srcW, srcH, [&](cairo_t* c2) {
                    // Moves the top left corner of the source area to the origin. For hair bands,
                    // -215, -250 puts the head centre at (215, 250), below the 210 high view, so
                    // only the band and its decoration show, with room for the bunny ears.
                    cairo_translate(c2, -srcX, -srcY);
                    fn(c2);
                });
                setLineScale(1.0);
            }};
}

}  // namespace

// Places an item drawn in its own box (bw x bh) so that the box's point (ax, ay) lands on
// screen point (sx, sy), in a picture of size w x h centred at screen (px, py).
static void placeItem(cairo_t* cr, double w, double h, double px, double py, double sx, double sy, double ax, double ay,
                      const std::function<void(cairo_t*)>& fn) {
    // Converts the screen target to picture coordinates first; the shift by p minus (ax, ay) then
    // puts the item's anchor exactly there. If a room position changes, the item stays at the same
    // screen point as long as it still fits in its picture.
    geo::Pt p = geo::toPicture(sx, sy, px, py, w, h);
    cairo_save(cr);
    cairo_translate(cr, p.x - ax, p.y - ay);
    fn(cr);
    cairo_restore(cr);
}

// Adds the worn pictures and thumbnails for each family to the catalog. Nothing is painted here:
// the entries hold closures that run later, so they capture i and the positions by value. Item
// numbers and name patterns together form the asset names, so changing a loop limit adds or
// removes pictures.
void addWearables(Catalog& c) {
    using geo::kDressPenguinHead;
    using geo::kPlayPandaHead;
    // Worn items are centred where the rooms put them.
    constexpr auto& penguin = quimbletoft::kPenguinDressUp;
    constexpr auto& panda = quimbletoft::kPandaDressUp;
    constexpr auto dress = quimbletoft::kDressPosition;
    // Dresses 0..20 (0 none); their neckline sits just under the chin.
    const int dw = 360, dh = 320;
    for (int i = 0; i <= 20; ++i) {
        c.push_back({fmt("dress%d_character_ipad.png", i), dw, dh, [=](cairo_t* cr) {
                         // Anchor (170, 0) is the middle of the 340 wide dress at its top edge,
                         // and it lands on screen point (521, 206). Dress 0 still gets an entry,
                         // which stays blank because drawDress returns at once.
                         placeItem(cr, dw, dh, dress.x, dress.y, 521, 206, 170, 0,
                                   [=](cairo_t* c2) { drawDress(c2, i); });
                     }});
        // Dress 0 has no thumbnail, unlike item 0 in the other families, so the "nothing" flag can
        // be a constant false here.
        if (i >= 1)
            c.push_back(thumb(fmt("dress%d_pannel_ipad.png", i), false, 0, 0, 340, 192,
                              [=](cairo_t* c2) { drawDress(c2, i); }));
    }
    // Glasses 0..19 (0 none), one size for every family so a restored pair looks the same.
    const int gw = 260, gh = 110;
    for (int i = 0; i <= 19; ++i) {
        auto g = [=](cairo_t* cr) { drawGlasses(cr, i); };
        // The three names share one drawing at its natural size, so no placing is needed and the
        // picture's own centre decides where the glasses sit.
        for (const char* pattern : {"lady_glass_wear%d.png", "sunglass%d_character_ipad.png", "santa_spec%d.png"})
            c.push_back({fmt(pattern, i), gw, gh, g});
        c.push_back(thumb(fmt("lady_glass%d.png", i), i == 0, 0, 0, gw, gh, g));
        c.push_back(thumb(fmt("santa_spec_panel%d.png", i), i == 0, 0, 0, gw, gh, g));
    }
    // Scarves 0..19 (0 none): the wrap hugs the neck.
    for (int i = 0; i <= 19; ++i) {
        auto s = [=](cairo_t* cr) { drawScarf(cr, i); };
        c.push_back({fmt("penguine_scaf_wear%d.png", i), 300, 200, [=](cairo_t* cr) {
                         // Anchor (140, 14) is the middle of the 280 wide scarf, near the height
                         // of the wrap's upper corners. The panda entry below uses the same anchor
                         // with its own screen point and a taller picture.
                         placeItem(cr, 300, 200, penguin.scarfPosition.x, penguin.scarfPosition.y, 510, 236, 140, 14,
                                   s);
                     }});
        // The spelling here differs from the penguin family and is part of the asset name, so
        // tidying it would rename the pictures.
        c.push_back({fmt("panda_sacf_wear_%d.png", i), 300, 300, [=](cairo_t* cr) {
                         placeItem(cr, 300, 300, panda.scarfPosition.x, panda.scarfPosition.y, 506, 212, 140, 14, s);
                     }});
        c.push_back(thumb(fmt("penguine_scaf_panel%d.png", i), i == 0, 0, 0, 280, 200, s));
        c.push_back(thumb(fmt("panda_scaf_panel%d.png", i), i == 0, 0, 0, 280, 200, s));
    }
    // Hair bands 0..19 (thumbnail 0 takes every band off), placed around each pet's head.
    for (int i = 0; i <= 19; ++i) {
        auto band = [=](cairo_t* cr) { drawHairBand(cr, i); };
        c.push_back({fmt("Lady_santa_hair band_wear (%d).png", i), 400, 280, [=](cairo_t* cr) {
                         // Finds the head centre inside a picture centred on the hat position.
                         // Moving the hat position shifts the picture, but this point shifts the
                         // other way, so the band stays on the head.
                         geo::Pt p = geo::toPicture(kDressPenguinHead.x, kDressPenguinHead.y, penguin.hatPosition.x,
                                                    penguin.hatPosition.y, 400, 280);
                         drawHairBandWorn(cr, i, p.x, p.y);
                     }});
        c.push_back({fmt("santa_hairband_wear%d.png", i), 400, 400, [=](cairo_t* cr) {
                         geo::Pt p = geo::toPicture(kPlayPandaHead.x, kPlayPandaHead.y, panda.hatPosition.x,
                                                    panda.hatPosition.y, 400, 400);
                         drawHairBandWorn(cr, i, p.x, p.y);
                     }});
        c.push_back(thumb(fmt("Lady_santa_hair band (%d).png", i), i == 0, -215, -250, 430, 210, band));
        c.push_back(thumb(fmt("santa_hairband_panel%d.png", i), i == 0, -215, -250, 430, 210, band));
    }
    // Toys 0..19 (0 none) beside the pet at (770, 75).
    for (int i = 0; i <= 19; ++i) {
        auto t = [=](cairo_t* cr) { drawToy(cr, i); };
        // The worn toy is the plain 160 x 150 box with no placing step.
        c.push_back({fmt("toy%d_character_ipad.png", i), 160, 150, t});
        c.push_back(thumb(fmt("toy%d_pannel_ipad.png", i), i == 0, 0, 0, 160, 150, t));
    }
}

}  // namespace art
