// Hair strands: straight locks, curly locks, short stubs and the four blow-dry poses, for
// every colour 1..18 (2 is the natural hair). A long lock stands on its root at the
// bottom centre of its picture.
#include <cmath>
#include <vector>

#include "art.h"
#include "catalog.h"
#include "hair_draw.h"
#include "layout.h"

namespace art {

namespace {

// The outline of a lock: a thin line in a deep shade of the lock's own colour, so that many
// locks laid over each other read as one head of hair rather than a bundle of outlined sticks.
void lockEdge(cairo_t* cr, Rgb c) { line(cr, darken(c, 0.5), 1.5, 0.8); }

}  // namespace

// A lock is narrow at the root, full a little over half-way up and closes in a soft round
// tip that leans to one side: laid over each other, the locks make a rounded, fluffy crown
// whose edge is a row of soft scallops. `sway` moves the tip sideways (blow-dry poses) and
// `wavePhase` shifts the side the body bulges to.
void drawStraightLock(cairo_t* cr, double w, double h, Rgb c, double sway, double wavePhase) {
    const double cx = w / 2, rootY = h - 3, tipY = 3, L = rootY - tipY;
    const double bulge = 2.0 * std::sin(M_PI * wavePhase);  // the body leans a little
    const double half = std::min(21.0, w / 2 - 6);
    const double tipX = cx + 4 + sway;
    auto y = [&](double t) { return rootY - t * L; };
    auto outline = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 8, rootY);
        cairo_curve_to(cr, cx - 14, y(0.12), cx - half - 2 + bulge, y(0.32), cx - half + bulge, y(0.58));
        cairo_curve_to(cr, cx - half + 1 + bulge, y(0.86), tipX - 13, tipY, tipX, tipY);
        cairo_curve_to(cr, tipX + 9, tipY, cx + half + bulge, y(0.82), cx + half + bulge, y(0.52));
        cairo_curve_to(cr, cx + half + bulge, y(0.26), cx + 14, y(0.1), cx + 8, rootY);
        cairo_arc(cr, cx, rootY, 8, 0, M_PI);
        cairo_close_path(cr);
    };

    // Body: darker at the root, where the locks in front shade it, lighter towards the tip.
    outline();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, rootY, 0, tipY);
    Rgb root = darken(c, 0.32), tip = lighten(c, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 0, root.r, root.g, root.b);
    cairo_pattern_add_color_stop_rgb(g, 0.4, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(g, 1, tip.r, tip.g, tip.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // Roundness: light on the left, shadow on the right.
    g = cairo_pattern_create_linear(cx - half, 0, cx + half, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.2);
    cairo_pattern_add_color_stop_rgba(g, 0.35, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.25);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    lockEdge(cr, c);

    // Fine hairs from the root that spread with the body and meet again at the tip, and a
    // sheen where the light catches the lock.
    cairo_save(cr);
    outline();
    cairo_clip(cr);
    const double spread[] = {-0.7, -0.35, 0.0, 0.35, 0.7};
    for (double f : spread) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + f * 5, rootY - 2);
        cairo_curve_to(cr, cx + f * half * 1.1 + bulge, y(0.35), cx + f * half * 0.9 + bulge, y(0.7), tipX - 2 + f * 3,
                       y(0.97));
        line(cr, darken(c, 0.45), 1.1, 0.38);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, cx - half * 0.45 + bulge, y(0.22));
    cairo_curve_to(cr, cx - half * 0.65 + bulge, y(0.42), cx - half * 0.6 + bulge, y(0.6), cx - half * 0.35 + bulge,
                   y(0.76));
    line(cr, Rgb{1, 1, 1}, 3.2, 0.4);
    cairo_restore(cr);
}

void drawCurlyLock(cairo_t* cr, double w, double h, Rgb c) {
    const int curls = 11;
    struct Curl {
        double x, y, r;
    };
    std::vector<Curl> cs;
    const double cx = w / 2;
    for (int k = 0; k < curls; ++k) {
        double r = 16.5 - k * 0.85;
        double y = h - 4 - 16.5 - k * 20.5;
        double x = k == 0 ? cx : cx + ((k % 2) ? 7.5 : -7.5);
        cs.push_back({x, y, r});
    }
    auto paths = [&](cairo_t* c2) {
        for (auto& q : cs) {
            cairo_new_sub_path(c2);
            cairo_arc(c2, q.x, q.y, q.r, 0, 2 * M_PI);
        }
        // a little flick at the tip
        const Curl& top = cs.back();
        cairo_new_sub_path(c2);
        cairo_move_to(c2, top.x - 5, top.y - top.r + 4);
        cairo_curve_to(c2, top.x - 4, top.y - top.r - 10, top.x + 6, top.y - top.r - 16, top.x + 10,
                       top.y - top.r - 18);
        cairo_curve_to(c2, top.x + 6, top.y - top.r - 8, top.x + 6, top.y - top.r, top.x + 5, top.y - top.r + 4);
        cairo_close_path(c2);
    };
    paths(cr);
    strokeInk(cr, kThinLine * 2);
    paths(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - 18, 0, cx + 18, 0);
    Rgb l = lighten(c, 0.35), d = darken(c, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(g, 0.45, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(g, 1, d.r, d.g, d.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (size_t k = 0; k < cs.size(); ++k) {
        const Curl& q = cs[k];
        double side = (k % 2) ? 1 : -1;
        // the spiral of each curl
        cairo_new_path(cr);
        cairo_arc(cr, q.x + side * 1.5, q.y + 1, q.r * 0.55, side > 0 ? 0.6 : 2.4, side > 0 ? 0.6 + 4.2 : 2.4 + 4.2);
        line(cr, darken(c, 0.45), 2.2, 0.55);
        cairo_new_path(cr);
        cairo_arc(cr, q.x, q.y, q.r * 0.72, M_PI * 1.05, M_PI * 1.45);
        line(cr, Rgb{1, 1, 1}, 2.8, 0.55);
    }
}

void drawShortTuft(cairo_t* cr, double w, double h, Rgb c) {
    const double cx = w / 2, by = h * 0.62;
    cairo_save(cr);
    cairo_translate(cr, cx, by);
    cairo_scale(cr, 1.35, 1.35);
    cairo_translate(cr, -cx, -by);
    const double locks[][3] = {{-7, 16, -0.55}, {7, 16, 0.55}, {0, 20, 0.0}};
    for (auto& l : locks) {
        cairo_save(cr);
        cairo_translate(cr, cx + l[0] * 0.6, by);
        cairo_rotate(cr, l[2]);
        double len = l[1];
        auto path = [&] {
            cairo_new_path(cr);
            cairo_move_to(cr, -6, 2);
            cairo_curve_to(cr, -7, -len * 0.5, -2, -len * 0.85, 2, -len);
            cairo_curve_to(cr, 3, -len * 0.6, 7, -len * 0.35, 6, 2);
            cairo_close_path(cr);
        };
        path();
        shadeOnly(cr, c, 0.35, 0.22);
        path();
        lockEdge(cr, c);
        cairo_move_to(cr, -2.5, -2);
        cairo_line_to(cr, -1, -len * 0.6);
        line(cr, Rgb{1, 1, 1}, 1.8, 0.5);
        cairo_restore(cr);
    }
    ellipsePath(cr, cx, by + 2, 10, 6);
    shadeOnly(cr, c, 0.3, 0.2);
    ellipsePath(cr, cx, by + 2, 10, 6);
    lockEdge(cr, c);
    cairo_restore(cr);
}

void addHair(Catalog& c) {
    using geo::kShortH;
    using geo::kShortW;
    using geo::kStrandH;
    using geo::kStrandW;
    for (int n = 1; n <= 18; ++n) {
        Rgb col = hairColour(n);
        c.push_back({fmt("Character_Hair%d_ipad.png", n), kStrandW, kStrandH,
                     [=](cairo_t* cr) { drawStraightLock(cr, kStrandW, kStrandH, col, 0, 0); }});
        c.push_back({fmt("Character_CurlyHair%d_ipad.png", n), kStrandW, kStrandH,
                     [=](cairo_t* cr) { drawCurlyLock(cr, kStrandW, kStrandH, col); }});
        c.push_back({fmt("Short_Hair%d_ipad.png", n), kShortW, kShortH,
                     [=](cairo_t* cr) { drawShortTuft(cr, kShortW, kShortH, col); }});
        // Blow-dry: the straight lock swaying through four poses.
        const double sway[4] = {-6, -2, 6, 2};
        const double phase[4] = {0.0, 0.5, 1.0, 1.5};
        for (int f = 0; f < 4; ++f) {
            double s = sway[f], p = phase[f];
            c.push_back({fmt("Color%d_Blow_Animation%d_ipad.png", n, f + 1), kStrandW, kStrandH,
                         [=](cairo_t* cr) { drawStraightLock(cr, kStrandW, kStrandH, col, s, p); }});
        }
    }
}

}  // namespace art
