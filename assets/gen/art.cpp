/*
 * Draws in two layers on the caller's cairo context: path builders add shapes to the current path,
 * then painters fill or stroke that path and leave it empty for the next shape. The ready-made
 * shapes combine both, so they expect no leftover path when they start. The outlines of shade,
 * flat and iconFill go through strokeInk, which reads a per-thread line scale; whoever changes
 * that scale has to set it back. Colours are plain values mixed by arithmetic, and the random
 * generator keeps its state in its own object, so equal seeds give equal sequences.
 */
#include "art.h"

#include <algorithm>
#include <cmath>

namespace art {

// Takes 0xRRGGBB and ignores the top byte: 0xff8000 becomes 1.0, 0.502, 0.0.
Rgb hex(uint32_t rgb) { return Rgb{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0}; }

// t is not clamped: 0 gives a, 1 gives b, and values outside 0..1 run past the two colours.
Rgb mix(Rgb a, Rgb b, double t) { return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb lighten(Rgb c, double t) { return mix(c, Rgb{1, 1, 1}, t); }
// Mixes towards a dark plum instead of pure black, so even t = 1 keeps a tint.
Rgb darken(Rgb c, double t) { return mix(c, Rgb{0.10, 0.05, 0.12}, t); }

void setRgb(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

Rgb ink() { return hex(0x3b2a3c); }

// Thread-local, so a thread drawing with thin outlines does not change the weight used by another.
static thread_local double g_lineScale = 1.0;
double lineScale() { return g_lineScale; }
void setLineScale(double s) { g_lineScale = s; }

namespace pal {
Rgb cream() { return hex(0xfff4e0); }
Rgb white() { return hex(0xfdfcfa); }
Rgb pink() { return hex(0xf79ac0); }
Rgb red() { return hex(0xef5a5a); }
Rgb orange() { return hex(0xf7a03c); }
Rgb yellow() { return hex(0xffd84a); }
Rgb green() { return hex(0x6cc86a); }
Rgb teal() { return hex(0x3fc7bd); }
Rgb sky() { return hex(0x8fd3f7); }
Rgb blue() { return hex(0x4a8fe7); }
Rgb purple() { return hex(0x9a72dc); }
Rgb navy() { return hex(0x2c3e72); }
Rgb brown() { return hex(0x9b6a45); }
Rgb hairNatural() { return hex(0x5e3c2c); }
Rgb blush() { return hex(0xff8fa8); }
Rgb water() { return hex(0x9fdcff); }
}  // namespace pal

Rgb hairColour(int n) {
    static const uint32_t colours[18] = {
        0xe8473f,  // 1 red
        0x5e3c2c,  // 2 natural chocolate
        0xf5892e,  // 3 orange
        0xf7d13a,  // 4 yellow
        0x9bd042,  // 5 lime
        0x37b86a,  // 6 green
        0x2ec4b6,  // 7 teal
        0x52b6f2,  // 8 sky blue
        0x3f6fe6,  // 9 blue
        0x8f5bd9,  // 10 purple
        0xf583b8,  // 11 pink
        0xd8418f,  // 12 magenta
        0xefd38c,  // 13 blonde
        0xd9dee8,  // 14 silver
        0x35313c,  // 15 black
        0xc8622a,  // 16 ginger
        0xbba4ef,  // 17 lavender
        0x8fe0c2,  // 18 mint
    };
    // Picture numbers start at 1 but the table at 0; falling back to 2 here keeps the index below
    // within 0..17.
    if (n < 1 || n > 18) n = 2;
    return hex(colours[n - 1]);
}

// A xorshift step. A state of 0 would stay 0 for good, which is why the constructor adds a
// constant: seed 0 starts from 12345. Changing the shifts or their order changes every seeded
// picture.
uint32_t Rand::next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
}

// Uses the low 24 bits, giving a fraction from 0 up to but not including 1.
double Rand::uniform(double lo, double hi) { return lo + (hi - lo) * ((next() & 0xffffff) / double(0x1000000)); }

// Needs hi >= lo, since hi = lo - 1 would divide by zero. For range(2, 5) the remainder is 0..3,
// so the result is 2..5.
int Rand::range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }

// Cairo stores path points already transformed, so the restore leaves the ellipse in place while a
// later stroke keeps an even width. rx and ry must not be zero, because a zero scale puts the
// context into an error state.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side, so corner arcs cannot overlap: a 40 x 20 box
    // with r = 30 gets r = 10 and becomes a pill. The straight sides are the lines cairo_arc adds
    // from the previous point.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double r, double inner, int points, double rot) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate, so five points need ten vertices 36 degrees apart.
        // Subtracting a quarter turn puts the first tip straight up when rot is 0.
        double a = rot - M_PI / 2 + i * M_PI / points;
        double rr = (i % 2 == 0) ? r : r * inner;
        double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    // Starts at the bottom tip, 0.9 s below the centre, rises on the left to the notch 0.45 s
    // above it, and returns by the mirrored curve.
    cairo_move_to(cr, cx, cy + 0.9 * s);
    cairo_curve_to(cr, cx - 1.3 * s, cy + 0.05 * s, cx - 1.0 * s, cy - 1.05 * s, cx, cy - 0.45 * s);
    cairo_curve_to(cr, cx + 1.0 * s, cy - 1.05 * s, cx + 1.3 * s, cy + 0.05 * s, cx, cy + 0.9 * s);
    cairo_close_path(cr);
}

void dropPath(cairo_t* cr, double cx, double cy, double w, double h) {
    // Round bottom at cy + h/2 - w/2, tip at cy - h/2.
    double r = w / 2;
    // For w = 30, h = 46, cy = 28 the radius is 15 and by is 36, so the drop runs from its tip at
    // 5 to its bottom at 51.
    double by = cy + h / 2 - r;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - h / 2);
    cairo_curve_to(cr, cx + r * 0.35, cy - h / 2 + h * 0.25, cx + r, by - r * 0.6, cx + r, by);
    cairo_arc(cr, cx, by, r, 0, M_PI);
    cairo_curve_to(cr, cx - r, by - r * 0.6, cx - r * 0.35, cy - h / 2 + h * 0.25, cx, cy - h / 2);
    cairo_close_path(cr);
}

// Measures the current path, so it must run before the fill consumes it. The caller owns the
// returned pattern and destroys it.
static cairo_pattern_t* litGradient(cairo_t* cr, Rgb base, double light, double dark) {
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    // An empty or hairline path still gets a box of at least 1 x 1, which keeps the gradient
    // radius above zero.
    double w = std::max(1.0, x1 - x0), h = std::max(1.0, y1 - y0);
    // For a 100 x 100 box the light sits at 32, 26 from the top left and full shade is reached 95
    // away, near the far corner.
    double cx = x0 + 0.32 * w, cy = y0 + 0.26 * h;
    double r = std::max(w, h) * 0.95;
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    Rgb l = lighten(base, light), d = darken(base, dark);
    cairo_pattern_add_color_stop_rgb(p, 0.0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(p, 0.5, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(p, 1.0, d.r, d.g, d.b);
    return p;
}

void shade(cairo_t* cr, Rgb base, double lw, double light, double dark) {
    cairo_pattern_t* p = litGradient(cr, base, light, dark);
    cairo_set_source(cr, p);
    // Keeps the path for the outline; strokeInk then consumes it, even when lw is zero.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    strokeInk(cr, lw);
}

void shadeOnly(cairo_t* cr, Rgb base, double light, double dark) {
    cairo_pattern_t* p = litGradient(cr, base, light, dark);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void flat(cairo_t* cr, Rgb base, double lw, double alpha) {
    setRgb(cr, base, alpha);
    cairo_fill_preserve(cr);
    strokeInk(cr, lw);
}

void fillOnly(cairo_t* cr, Rgb base, double alpha) {
    setRgb(cr, base, alpha);
    cairo_fill(cr);
}

void strokeInk(cairo_t* cr, double lw, double alpha) {
    if (lw <= 0) {
        // Drops the path although nothing is stroked, so shade and flat leave an empty path here
        // too.
        cairo_new_path(cr);
        return;
    }
    // Outlines keep one weight on the final picture whatever the drawing scale.
    double dx = lw * lineScale(), dy = 0;
    // Turns a width in device pixels into user units: under a scale of 0.5, a weight of 4 becomes
    // 8 and is drawn 4 pixels wide. A rotation spreads the width over dx and dy, hence the hypot
    // below.
    cairo_device_to_user_distance(cr, &dx, &dy);
    setRgb(cr, ink(), alpha);
    cairo_set_line_width(cr, std::hypot(dx, dy));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Unlike strokeInk, width is in user units, so these strokes grow and shrink with the transform.
void line(cairo_t* cr, Rgb c, double width, double alpha) {
    setRgb(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha, double angle) {
    cairo_save(cr);
    // The unit circle and its round gradient are stretched together, so the fade follows the
    // ellipse. The fill has to come before the restore, and rx and ry must not be zero.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, alpha * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    Rgb k = hex(0x2a1830);
    cairo_pattern_add_color_stop_rgba(p, 0, k.r, k.g, k.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.55, k.r, k.g, k.b, alpha * 0.75);
    cairo_pattern_add_color_stop_rgba(p, 1, k.r, k.g, k.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void cloud(cairo_t* cr, double cx, double cy, double s, double alpha) {
    const double parts[][3] = {
        {-0.9, 0.15, 0.45}, {-0.35, -0.2, 0.6}, {0.35, -0.3, 0.7}, {0.95, 0.1, 0.45}, {0.0, 0.2, 0.55}};
    cairo_save(cr);
    // Puffs are composed opaque in a group and blended once with alpha; blending them directly
    // would let the hidden outlines show through.
    cairo_push_group(cr);
    for (auto& p : parts) ellipsePath(cr, cx + p[0] * s, cy + p[1] * s, p[2] * s, p[2] * s * 0.9);
    cairo_set_line_width(cr, kLine * 1.6);
    setRgb(cr, lighten(ink(), 0.55), 0.5);
    // Stroked before the fill, which then covers the inner half of the line and the arcs inside
    // the cloud, leaving only the outer contour.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - s, 0, cy + s * 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.86, 0.91, 0.98);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - r);
    // Both control points sit at the same spot near the centre, which pinches each side inwards
    // into a thin ray.
    cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
    cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
    cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
    cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
    cairo_close_path(cr);
    setRgb(cr, c, alpha);
    cairo_fill(cr);
}

void bubble(cairo_t* cr, double cx, double cy, double r, double alpha) {
    cairo_save(cr);
    // Nearly clear in the middle and dense at the rim. The inner circle is shifted up and left so
    // the clear part looks lit from there.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.05 * alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 0.75, 0.9, 1.0, 0.22 * alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.92, 0.85, 0.75, 1.0, 0.55 * alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.7, 0.85, 1.0, 0.75 * alpha);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, hex(0x5a8fc0), 0.55 * alpha);
    cairo_set_line_width(cr, std::max(1.5, r * 0.05));
    cairo_stroke(cr);
    // sheen
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, cx, cy, r * 0.72, M_PI * 1.1, M_PI * 1.45);
    line(cr, Rgb{1, 1, 1}, std::max(2.0, r * 0.13), 0.85 * alpha);
    ellipsePath(cr, cx + r * 0.42, cy + r * 0.38, r * 0.1, r * 0.07, -0.7);
    fillOnly(cr, Rgb{1, 1, 1}, 0.6 * alpha);
    cairo_restore(cr);
}

void flower(cairo_t* cr, double cx, double cy, double r, Rgb petal, Rgb centre) {
    for (int i = 0; i < 5; ++i) {
        double a = i * 2 * M_PI / 5 - M_PI / 2;
        // Passing a as the rotation too makes each petal point away from the centre. The middle
        // disc comes last to hide the inner ends.
        ellipsePath(cr, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, r * 0.48, r * 0.4, a);
        shade(cr, petal, std::max(1.5, r * 0.09));
    }
    ellipsePath(cr, cx, cy, r * 0.35, r * 0.35);
    shade(cr, centre, std::max(1.5, r * 0.09));
}

void heart(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    heartPath(cr, cx, cy, s);
    // The outline follows the size between 1.5 and kLine: s = 10 gives 1.8, s = 6 is raised to
    // 1.5.
    shade(cr, c, std::max(1.5, std::min(kLine, s * 0.18)));
    gloss(cr, cx - s * 0.45, cy - s * 0.35, s * 0.25, s * 0.16, 0.7);
}

void star(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    starPath(cr, cx, cy, r, 0.5, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    shade(cr, c, std::max(1.5, std::min(kLine, r * 0.14)));
    gloss(cr, cx - r * 0.2, cy - r * 0.25, r * 0.22, r * 0.14, 0.7);
}

void buttonDisc(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    softShadow(cr, cx + r * 0.05, cy + r * 0.1, r * 1.0, r * 0.98, 0.3);
    cairo_arc(cr, cx, cy, r * 0.94, 0, 2 * M_PI);
    shade(cr, c, kLine, 0.4, 0.28);
    cairo_arc(cr, cx, cy, r * 0.8, 0, 2 * M_PI);
    line(cr, Rgb{1, 1, 1}, std::max(3.0, r * 0.07), 0.85);
    gloss(cr, cx - r * 0.32, cy - r * 0.45, r * 0.36, r * 0.2, 0.55, -0.6);
}

void iconFill(cairo_t* cr, Rgb c) {
    setRgb(cr, c);
    cairo_fill_preserve(cr);
    strokeInk(cr, kThinLine);
}

void card(cairo_t* cr, double x, double y, double w, double h, double r, Rgb c) {
    softShadow(cr, x + w / 2 + 2, y + h / 2 + 4, w * 0.56, h * 0.56, 0.22);
    // The 2 pixel inset leaves room for the outer half of a 4 pixel outline, so at scale 1 it
    // stays inside the box.
    roundRectPath(cr, x + 2, y + 2, w - 4, h - 4, r);
    shade(cr, c, kLine, 0.45, 0.15);
    roundRectPath(cr, x + 7, y + 7, w - 14, h - 14, std::max(2.0, r - 5));
    line(cr, Rgb{1, 1, 1}, 2.5, 0.8);
}

void fitInto(cairo_t* cr, double bx, double by, double bw, double bh, double srcW, double srcH,
             const std::function<void(cairo_t*)>& fn) {
    // The smaller ratio wins and the spare space is split evenly: 200 x 100 into a 100 x 100 box
    // gives s = 0.5 and a shift of 0, 25. srcW and srcH must not be zero; fn draws from 0, 0 in
    // source units.
    double s = std::min(bw / srcW, bh / srcH);
    cairo_save(cr);
    cairo_translate(cr, bx + (bw - srcW * s) / 2, by + (bh - srcH * s) / 2);
    cairo_scale(cr, s, s);
    fn(cr);
    cairo_restore(cr);
}

}  // namespace art
