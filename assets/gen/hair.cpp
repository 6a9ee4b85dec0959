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

struct P {
    double x, y;
};

// Half width of a straight lock along its length (t = 0 at the root, 1 at the tip).
double lockHalfWidth(double t) { return 14.5 * std::pow(1.0 - t, 0.8) * (0.75 + t * 1.2); }

}  // namespace

void drawStraightLock(cairo_t* cr, double w, double h, Rgb c, double sway, double wavePhase) {
    const int n = 48;
    const double rootY = h - 4, tipY = 6, cx = w / 2;
    std::vector<P> centre(n + 1), normal(n + 1);
    for (int i = 0; i <= n; ++i) {
        double t = double(i) / n;
        double x = cx + sway * t * t + 3.0 * std::sin(M_PI * (t * 1.6 + wavePhase)) * t;
        double y = rootY - t * (rootY - tipY);
        centre[i] = {x, y};
    }
    for (int i = 0; i <= n; ++i) {
        int a = std::max(0, i - 1), b = std::min(n, i + 1);
        double dx = centre[b].x - centre[a].x, dy = centre[b].y - centre[a].y;
        double len = std::hypot(dx, dy);
        normal[i] = {-dy / len, dx / len};
    }
    auto edge = [&](int i, double side) {
        double hw = lockHalfWidth(double(i) / n);
        return P{centre[i].x + normal[i].x * hw * side, centre[i].y + normal[i].y * hw * side};
    };
    cairo_new_path(cr);
    P s = edge(0, -1);
    cairo_move_to(cr, s.x, s.y);
    for (int i = 1; i <= n; ++i) {
        P p = edge(i, -1);
        cairo_line_to(cr, p.x, p.y);
    }
    for (int i = n; i >= 0; --i) {
        P p = edge(i, 1);
        cairo_line_to(cr, p.x, p.y);
    }
    // rounded root
    double r0 = lockHalfWidth(0);
    cairo_arc(cr, centre[0].x, centre[0].y, r0, 0, M_PI);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - 14, 0, cx + 14, 0);
    Rgb l = lighten(c, 0.35), d = darken(c, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(g, 0.45, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(g, 1, d.r, d.g, d.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    strokeInk(cr, kThinLine);
    // a darker parting line and a light highlight stripe
    auto along = [&](double t0, double t1, double offset) {
        cairo_new_path(cr);
        for (int i = int(t0 * n); i <= int(t1 * n); ++i) {
            double hw = lockHalfWidth(double(i) / n);
            P p{centre[i].x + normal[i].x * hw * offset, centre[i].y + normal[i].y * hw * offset};
            if (i == int(t0 * n))
                cairo_move_to(cr, p.x, p.y);
            else
                cairo_line_to(cr, p.x, p.y);
        }
    };
    along(0.18, 0.86, 0.3);
    line(cr, darken(c, 0.4), 1.6, 0.45);
    along(0.1, 0.66, -0.42);
    line(cr, Rgb{1, 1, 1}, 3.2, 0.5);
    along(0.72, 0.8, -0.3);
    line(cr, Rgb{1, 1, 1}, 2.2, 0.4);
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
        cairo_curve_to(c2, top.x - 4, top.y - top.r - 10, top.x + 6, top.y - top.r - 16, top.x + 10, top.y - top.r - 18);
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
        cairo_new_path(cr);
        cairo_move_to(cr, -6, 2);
        cairo_curve_to(cr, -7, -len * 0.5, -2, -len * 0.85, 2, -len);
        cairo_curve_to(cr, 3, -len * 0.6, 7, -len * 0.35, 6, 2);
        cairo_close_path(cr);
        shade(cr, c, kThinLine, 0.35, 0.22);
        cairo_move_to(cr, -2.5, -2);
        cairo_line_to(cr, -1, -len * 0.6);
        line(cr, Rgb{1, 1, 1}, 1.8, 0.5);
        cairo_restore(cr);
    }
    ellipsePath(cr, cx, by + 2, 10, 6);
    shade(cr, c, kThinLine, 0.3, 0.2);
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
        const double sway[4] = {-11, -4, 11, 4};
        const double phase[4] = {0.0, 0.5, 1.0, 1.5};
        for (int f = 0; f < 4; ++f) {
            double s = sway[f], p = phase[f];
            c.push_back({fmt("Color%d_Blow_Animation%d_ipad.png", n, f + 1), kStrandW, kStrandH,
                         [=](cairo_t* cr) { drawStraightLock(cr, kStrandW, kStrandH, col, s, p); }});
        }
    }
}

}  // namespace art
