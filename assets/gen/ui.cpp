// Buttons, icons, panels and arrows of every screen, and the salon's tools.
#include <cmath>

#include "art.h"
#include "catalog.h"
#include "hair_draw.h"
#include "icons.h"

namespace art {

// ---- icons, drawn white with a thin outline on a disc of radius 50 * s ----

void iconHome(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - 28 * s);
    cairo_line_to(cr, cx + 30 * s, cy - 2 * s);
    cairo_line_to(cr, cx + 21 * s, cy - 2 * s);
    cairo_line_to(cr, cx + 21 * s, cy + 24 * s);
    cairo_line_to(cr, cx - 21 * s, cy + 24 * s);
    cairo_line_to(cr, cx - 21 * s, cy - 2 * s);
    cairo_line_to(cr, cx - 30 * s, cy - 2 * s);
    cairo_close_path(cr);
    iconFill(cr);
    roundRectPath(cr, cx - 7 * s, cy + 6 * s, 14 * s, 18 * s, 4 * s);
    iconFill(cr, hex(0xf7a03c));
}

void iconBathtub(cairo_t* cr, double cx, double cy, double s) {
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, cx - 12 * s + i * 12 * s, cy - 14 * s - (i % 2) * 6 * s, (6 + i % 2 * 2) * s, 0, 2 * M_PI);
        iconFill(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 30 * s, cy - 4 * s);
    cairo_line_to(cr, cx + 30 * s, cy - 4 * s);
    cairo_curve_to(cr, cx + 30 * s, cy + 16 * s, cx + 18 * s, cy + 22 * s, cx, cy + 22 * s);
    cairo_curve_to(cr, cx - 18 * s, cy + 22 * s, cx - 30 * s, cy + 16 * s, cx - 30 * s, cy - 4 * s);
    cairo_close_path(cr);
    iconFill(cr);
    for (double sgn : {-1.0, 1.0}) {
        cairo_move_to(cr, cx + sgn * 16 * s, cy + 20 * s);
        cairo_line_to(cr, cx + sgn * 20 * s, cy + 28 * s);
        line(cr, ink(), 4 * s);
    }
}

void iconScissors(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    for (double sgn : {-1.0, 1.0}) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy - 2 * s);
        cairo_rotate(cr, sgn * 0.38);
        cairo_new_path(cr);
        cairo_move_to(cr, -4 * s, 4 * s);
        cairo_line_to(cr, -2 * s, -30 * s);
        cairo_curve_to(cr, 2 * s, -26 * s, 4 * s, -10 * s, 4 * s, 4 * s);
        cairo_close_path(cr);
        iconFill(cr, hex(0xe6ecf4));
        cairo_arc(cr, 0, 16 * s, 9 * s, 0, 2 * M_PI);
        cairo_arc_negative(cr, 0, 16 * s, 4.5 * s, 2 * M_PI, 0);
        iconFill(cr, c);
        cairo_restore(cr);
    }
    cairo_arc(cr, cx, cy, 3 * s, 0, 2 * M_PI);
    iconFill(cr, ink());
}

void iconDress(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 10 * s, cy - 28 * s);
    cairo_curve_to(cr, cx - 6 * s, cy - 22 * s, cx + 6 * s, cy - 22 * s, cx + 10 * s, cy - 28 * s);
    cairo_line_to(cr, cx + 16 * s, cy - 8 * s);
    cairo_line_to(cr, cx + 10 * s, cy - 4 * s);
    cairo_curve_to(cr, cx + 18 * s, cy + 8 * s, cx + 28 * s, cy + 18 * s, cx + 30 * s, cy + 26 * s);
    cairo_curve_to(cr, cx + 10 * s, cy + 32 * s, cx - 10 * s, cy + 32 * s, cx - 30 * s, cy + 26 * s);
    cairo_curve_to(cr, cx - 28 * s, cy + 18 * s, cx - 18 * s, cy + 8 * s, cx - 10 * s, cy - 4 * s);
    cairo_line_to(cr, cx - 16 * s, cy - 8 * s);
    cairo_close_path(cr);
    iconFill(cr, c);
    cairo_move_to(cr, cx - 12 * s, cy - 4 * s);
    cairo_curve_to(cr, cx - 4 * s, cy, cx + 4 * s, cy, cx + 12 * s, cy - 4 * s);
    line(cr, ink(), 2.5 * s);
}

void iconSpeaker(cairo_t* cr, double cx, double cy, double s, bool on) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 26 * s, cy - 9 * s);
    cairo_line_to(cr, cx - 14 * s, cy - 9 * s);
    cairo_line_to(cr, cx + 2 * s, cy - 24 * s);
    cairo_line_to(cr, cx + 2 * s, cy + 24 * s);
    cairo_line_to(cr, cx - 14 * s, cy + 9 * s);
    cairo_line_to(cr, cx - 26 * s, cy + 9 * s);
    cairo_close_path(cr);
    iconFill(cr);
    if (on) {
        for (int i = 0; i < 2; ++i) {
            double r = (12 + i * 10) * s;
            cairo_new_path(cr);
            cairo_arc(cr, cx + 4 * s, cy, r, -0.8, 0.8);
            line(cr, ink(), 9 * s);
            cairo_new_path(cr);
            cairo_arc(cr, cx + 4 * s, cy, r, -0.8, 0.8);
            line(cr, Rgb{1, 1, 1}, 5 * s);
        }
    } else {
        for (int k = 0; k < 2; ++k) {
            double d = k ? 1 : -1;
            cairo_move_to(cr, cx + 12 * s, cy - 10 * s * d);
            cairo_line_to(cr, cx + 30 * s, cy + 10 * s * d);
            line(cr, ink(), 10 * s);
        }
        for (int k = 0; k < 2; ++k) {
            double d = k ? 1 : -1;
            cairo_move_to(cr, cx + 12 * s, cy - 10 * s * d);
            cairo_line_to(cr, cx + 30 * s, cy + 10 * s * d);
            line(cr, hex(0xff6b6b), 6 * s);
        }
    }
}

void iconGear(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        double a = i * 2 * M_PI / (teeth * 4);
        double r = ((i / 2) % 2 == 0) ? 30 * s : 22 * s;
        double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, 9 * s, 2 * M_PI, 0);
    iconFill(cr);
}

void iconShare(cairo_t* cr, double cx, double cy, double s) {
    double pts[3][2] = {{cx + 16 * s, cy - 18 * s}, {cx - 16 * s, cy}, {cx + 16 * s, cy + 18 * s}};
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    cairo_line_to(cr, pts[1][0], pts[1][1]);
    cairo_line_to(cr, pts[2][0], pts[2][1]);
    line(cr, ink(), 11 * s);
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    cairo_line_to(cr, pts[1][0], pts[1][1]);
    cairo_line_to(cr, pts[2][0], pts[2][1]);
    line(cr, Rgb{1, 1, 1}, 6 * s);
    for (auto& p : pts) {
        cairo_arc(cr, p[0], p[1], 10 * s, 0, 2 * M_PI);
        iconFill(cr);
    }
}

void iconPlay(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 14 * s, cy - 26 * s);
    cairo_curve_to(cr, cx - 18 * s, cy - 30 * s, cx - 22 * s, cy - 26 * s, cx - 22 * s, cy - 20 * s);
    cairo_line_to(cr, cx - 22 * s, cy + 20 * s);
    cairo_curve_to(cr, cx - 22 * s, cy + 26 * s, cx - 18 * s, cy + 30 * s, cx - 14 * s, cy + 26 * s);
    cairo_line_to(cr, cx + 26 * s, cy + 4 * s);
    cairo_curve_to(cr, cx + 31 * s, cy + 1 * s, cx + 31 * s, cy - 1 * s, cx + 26 * s, cy - 4 * s);
    cairo_close_path(cr);
    iconFill(cr);
}

void iconArrow(cairo_t* cr, double cx, double cy, double s, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_new_path(cr);
    cairo_move_to(cr, -24 * s, -7 * s);
    cairo_line_to(cr, 2 * s, -7 * s);
    cairo_line_to(cr, 2 * s, -20 * s);
    cairo_line_to(cr, 26 * s, 0);
    cairo_line_to(cr, 2 * s, 20 * s);
    cairo_line_to(cr, 2 * s, 7 * s);
    cairo_line_to(cr, -24 * s, 7 * s);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    iconFill(cr);
    cairo_restore(cr);
}

void iconGlasses(cairo_t* cr, double cx, double cy, double s) {
    for (double sgn : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_arc(cr, cx + sgn * 15 * s, cy, 12 * s, 0, 2 * M_PI);
        cairo_arc_negative(cr, cx + sgn * 15 * s, cy, 7 * s, 2 * M_PI, 0);
        iconFill(cr);
        cairo_arc(cr, cx + sgn * 15 * s, cy, 7 * s, 0, 2 * M_PI);
        fillOnly(cr, hex(0x3d4a7a), 0.8);
        gloss(cr, cx + sgn * 15 * s - 2 * s, cy - 3 * s, 3 * s, 2 * s, 0.9);
    }
    cairo_move_to(cr, cx - 4 * s, cy - 2 * s);
    cairo_curve_to(cr, cx - 2 * s, cy - 6 * s, cx + 2 * s, cy - 6 * s, cx + 4 * s, cy - 2 * s);
    line(cr, ink(), 6 * s);
    cairo_move_to(cr, cx - 4 * s, cy - 2 * s);
    cairo_curve_to(cr, cx - 2 * s, cy - 6 * s, cx + 2 * s, cy - 6 * s, cx + 4 * s, cy - 2 * s);
    line(cr, Rgb{1, 1, 1}, 3 * s);
}

void iconCrown(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 26 * s, cy + 16 * s);
    cairo_line_to(cr, cx - 28 * s, cy - 14 * s);
    cairo_line_to(cr, cx - 13 * s, cy);
    cairo_line_to(cr, cx, cy - 22 * s);
    cairo_line_to(cr, cx + 13 * s, cy);
    cairo_line_to(cr, cx + 28 * s, cy - 14 * s);
    cairo_line_to(cr, cx + 26 * s, cy + 16 * s);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    iconFill(cr, hex(0xffe07a));
    for (int i = -1; i <= 1; ++i) {
        cairo_arc(cr, cx + i * 14 * s, cy + 8 * s, 4 * s, 0, 2 * M_PI);
        iconFill(cr, i == 0 ? hex(0xff6f91) : hex(0x7ad3ff));
    }
}

void iconScarf(cairo_t* cr, double cx, double cy, double s) {
    Rgb red = hex(0xff8a8a);
    // the wrap around the neck, seen from the front
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 24 * s, cy - 18 * s);
        cairo_curve_to(cr, cx - 16 * s, cy - 2 * s, cx + 16 * s, cy - 2 * s, cx + 24 * s, cy - 18 * s);
        line(cr, pass ? red : ink(), pass ? 11 * s : 17 * s);
    }
    // two tails with a fringe
    for (int k = 0; k < 2; ++k) {
        cairo_save(cr);
        cairo_translate(cr, cx + (6 + k * 10) * s, cy - 6 * s);
        cairo_rotate(cr, k ? -0.25 : 0.12);
        roundRectPath(cr, -6 * s, 0, 12 * s, 28 * s, 4 * s);
        iconFill(cr, red);
        cairo_move_to(cr, -5 * s, 12 * s);
        cairo_line_to(cr, 5 * s, 12 * s);
        line(cr, Rgb{1, 1, 1}, 3 * s, 0.9);
        for (int f = -1; f <= 1; ++f) {
            cairo_move_to(cr, f * 3.5 * s, 28 * s);
            cairo_line_to(cr, f * 3.5 * s, 33 * s);
        }
        line(cr, ink(), 2.5 * s);
        cairo_restore(cr);
    }
    ellipsePath(cr, cx + 10 * s, cy - 6 * s, 8 * s, 6 * s);
    iconFill(cr, red);
}

void iconBall(cairo_t* cr, double cx, double cy, double s) {
    cairo_arc(cr, cx, cy, 24 * s, 0, 2 * M_PI);
    iconFill(cr);
    cairo_save(cr);
    cairo_arc(cr, cx, cy, 24 * s, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_arc(cr, cx, cy + 44 * s, 34 * s, 0, 2 * M_PI);
    fillOnly(cr, hex(0x4a8fe7));
    cairo_arc(cr, cx, cy - 44 * s, 34 * s, 0, 2 * M_PI);
    fillOnly(cr, hex(0xff6b6b));
    cairo_restore(cr);
    cairo_arc(cr, cx, cy, 24 * s, 0, 2 * M_PI);
    strokeInk(cr, kThinLine);
    starPath(cr, cx, cy, 8 * s, 0.5, 5);
    iconFill(cr, hex(0xffd84a));
    gloss(cr, cx - 9 * s, cy - 12 * s, 6 * s, 3.5 * s, 0.8);
}

void iconPicture(cairo_t* cr, double cx, double cy, double s) {
    roundRectPath(cr, cx - 28 * s, cy - 22 * s, 56 * s, 44 * s, 6 * s);
    iconFill(cr);
    cairo_save(cr);
    roundRectPath(cr, cx - 22 * s, cy - 16 * s, 44 * s, 32 * s, 3 * s);
    cairo_clip_preserve(cr);
    fillOnly(cr, hex(0x9fdcff));
    cairo_move_to(cr, cx - 24 * s, cy + 18 * s);
    cairo_line_to(cr, cx - 8 * s, cy - 4 * s);
    cairo_line_to(cr, cx + 4 * s, cy + 8 * s);
    cairo_line_to(cr, cx + 12 * s, cy);
    cairo_line_to(cr, cx + 26 * s, cy + 18 * s);
    cairo_close_path(cr);
    fillOnly(cr, hex(0x6cc86a));
    cairo_arc(cr, cx + 10 * s, cy - 8 * s, 5 * s, 0, 2 * M_PI);
    fillOnly(cr, hex(0xffd84a));
    cairo_restore(cr);
    roundRectPath(cr, cx - 22 * s, cy - 16 * s, 44 * s, 32 * s, 3 * s);
    strokeInk(cr, 2.5);
}

void iconCamera(cairo_t* cr, double cx, double cy, double s) {
    roundRectPath(cr, cx - 30 * s, cy - 16 * s, 60 * s, 40 * s, 9 * s);
    iconFill(cr);
    roundRectPath(cr, cx - 12 * s, cy - 24 * s, 24 * s, 12 * s, 4 * s);
    iconFill(cr);
    cairo_arc(cr, cx, cy + 4 * s, 14 * s, 0, 2 * M_PI);
    iconFill(cr, hex(0x3d4a7a));
    cairo_arc(cr, cx, cy + 4 * s, 8 * s, 0, 2 * M_PI);
    fillOnly(cr, hex(0x7aa0e8));
    gloss(cr, cx - 4 * s, cy, 4 * s, 3 * s, 0.9);
    cairo_arc(cr, cx + 22 * s, cy - 8 * s, 3 * s, 0, 2 * M_PI);
    fillOnly(cr, hex(0xff6b6b));
}

void iconRotate(cairo_t* cr, double cx, double cy, double s, bool clockwise) {
    double a0 = clockwise ? -2.6 : -0.5, a1 = clockwise ? 0.6 : 3.6;
    cairo_new_path(cr);
    if (clockwise)
        cairo_arc(cr, cx, cy, 20 * s, a0, a1);
    else
        cairo_arc_negative(cr, cx, cy, 20 * s, a0, a1 - 2 * M_PI);
    line(cr, ink(), 11 * s);
    cairo_new_path(cr);
    if (clockwise)
        cairo_arc(cr, cx, cy, 20 * s, a0, a1);
    else
        cairo_arc_negative(cr, cx, cy, 20 * s, a0, a1 - 2 * M_PI);
    line(cr, Rgb{1, 1, 1}, 6 * s);
    double ea = clockwise ? a1 : a1 - 2 * M_PI;
    double ex = cx + std::cos(ea) * 20 * s, ey = cy + std::sin(ea) * 20 * s;
    double ta = ea + (clockwise ? M_PI / 2 : -M_PI / 2);
    cairo_new_path(cr);
    cairo_move_to(cr, ex + std::cos(ta) * 12 * s, ey + std::sin(ta) * 12 * s);
    cairo_line_to(cr, ex + std::cos(ta + 2.2) * 10 * s, ey + std::sin(ta + 2.2) * 10 * s);
    cairo_line_to(cr, ex + std::cos(ta - 2.2) * 10 * s, ey + std::sin(ta - 2.2) * 10 * s);
    cairo_close_path(cr);
    iconFill(cr);
}

void iconCross(cairo_t* cr, double cx, double cy, double s) {
    for (int k = 0; k < 2; ++k) {
        double d = k ? 1 : -1;
        cairo_move_to(cr, cx - 16 * s, cy - 16 * s * d);
        cairo_line_to(cr, cx + 16 * s, cy + 16 * s * d);
        line(cr, ink(), 14 * s);
    }
    for (int k = 0; k < 2; ++k) {
        double d = k ? 1 : -1;
        cairo_move_to(cr, cx - 16 * s, cy - 16 * s * d);
        cairo_line_to(cr, cx + 16 * s, cy + 16 * s * d);
        line(cr, Rgb{1, 1, 1}, 8 * s);
    }
}

void iconNone(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    line(cr, ink(), r * 0.34);
    cairo_move_to(cr, cx - r * 0.7, cy + r * 0.7);
    cairo_line_to(cr, cx + r * 0.7, cy - r * 0.7);
    line(cr, ink(), r * 0.34);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    line(cr, hex(0xf25c6a), r * 0.2);
    cairo_move_to(cr, cx - r * 0.7, cy + r * 0.7);
    cairo_line_to(cr, cx + r * 0.7, cy - r * 0.7);
    line(cr, hex(0xf25c6a), r * 0.2);
}

namespace {

using IconFn = std::function<void(cairo_t*, double, double, double)>;

Asset roundButton(const std::string& name, int size, Rgb colour, IconFn icon) {
    return {name, size, size, [=](cairo_t* cr) {
                double r = size / 2.0 - 2;
                buttonDisc(cr, size / 2.0, size / 2.0 - 1, r, colour);
                icon(cr, size / 2.0, size / 2.0 - 1, r / 50.0);
            }};
}

Asset pill(const std::string& name, int w, int h, Rgb colour, double angle) {
    return {name, w, h, [=](cairo_t* cr) {
                softShadow(cr, w / 2.0 + 2, h / 2.0 + 3, w / 2.0, h / 2.0, 0.25);
                roundRectPath(cr, 3, 3, w - 6, h - 8, (h - 8) / 2.0);
                shade(cr, colour, kLine, 0.45, 0.25);
                gloss(cr, w * 0.35, h * 0.28, w * 0.22, h * 0.1, 0.55, 0);
                iconArrow(cr, w / 2.0, h / 2.0 - 2, (h - 14) / 46.0, angle);
            }};
}

// ---- salon tools ----

void comb(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, -0.12);
    roundRectPath(cr, -62, -24, 124, 18, 9);
    shade(cr, hex(0xf77fb0), kLine, 0.4, 0.2);
    for (int i = 0; i < 14; ++i) {
        double x = -56 + i * 8.6;
        roundRectPath(cr, x - 2.6, -10, 5.2, 30 - (i % 2) * 4, 2.6);
        shade(cr, hex(0xf77fb0), 2.5, 0.3, 0.2);
    }
    roundRectPath(cr, -62, -24, 124, 18, 9);
    shade(cr, hex(0xf77fb0), kLine, 0.4, 0.2);
    gloss(cr, -30, -19, 24, 3.5, 0.7, 0);
    heart(cr, 44, -15, 5, pal::white());
    cairo_restore(cr);
}

void dryer(cairo_t* cr, double w, double h) {
    (void)w;
    (void)h;
    // handle
    cairo_save(cr);
    cairo_translate(cr, 52, 50);
    cairo_rotate(cr, 0.28);
    roundRectPath(cr, -12, 0, 24, 36, 10);
    shade(cr, hex(0x9a72dc), kLine, 0.4, 0.2);
    cairo_restore(cr);
    // body and nozzle to the right
    roundRectPath(cr, 60, 20, 70, 32, 12);
    shade(cr, hex(0x7d58c8), kLine, 0.4, 0.2);
    cairo_arc(cr, 46, 36, 30, 0, 2 * M_PI);
    shade(cr, hex(0x9a72dc), kLine, 0.4, 0.2);
    cairo_arc(cr, 46, 36, 17, 0, 2 * M_PI);
    shade(cr, hex(0xd9ccf5), kThinLine, 0.4, 0.2);
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, 46, 36, 11, i * 2.1, i * 2.1 + 1.1);
        line(cr, hex(0x7d58c8), 3);
    }
    gloss(cr, 34, 20, 10, 5, 0.7);
    // air
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, 118 + i * 6, 26 + i * 20);
        cairo_curve_to(cr, 124 + i * 6, 22 + i * 20, 128 + i * 6, 30 + i * 20, 134 + i * 6, 26 + i * 20);
        line(cr, hex(0x8fd3f7), 3);
    }
}

void scissors(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2 + 8, h / 2);
    cairo_rotate(cr, M_PI / 2);
    cairo_scale(cr, 1.9, 1.9);
    iconScissors(cr, 0, 0, 1.0, hex(0xf7a03c));
    cairo_restore(cr);
}

void oil(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = h / 2 + 10;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 14, cy - 26);
    cairo_line_to(cr, cx + 14, cy - 26);
    cairo_curve_to(cr, cx + 36, cy - 16, cx + 38, cy + 36, cx + 26, cy + 42);
    cairo_line_to(cr, cx - 26, cy + 42);
    cairo_curve_to(cr, cx - 38, cy + 36, cx - 36, cy - 16, cx - 14, cy - 26);
    cairo_close_path(cr);
    shade(cr, hex(0xffc94a), kLine, 0.45, 0.25);
    ellipsePath(cr, cx, cy + 12, 20, 18);
    flat(cr, pal::cream(), kThinLine);
    sparkle(cr, cx, cy + 12, 12, hex(0xf7a03c));
    roundRectPath(cr, cx - 11, cy - 40, 22, 16, 5);
    shade(cr, hex(0x6cc86a), kThinLine);
    ellipsePath(cr, cx, cy - 48, 10, 10);
    shade(cr, hex(0x6cc86a), kThinLine);
    gloss(cr, cx - 18, cy - 2, 5, 14, 0.65, 0.1);
}

void roller(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = h / 2;
    roundRectPath(cr, cx - 48, cy - 22, 96, 44, 22);
    shade(cr, hex(0x6cc8f0), kLine, 0.45, 0.22);
    for (int i = 0; i < 7; ++i) {
        double x = cx - 36 + i * 12;
        cairo_move_to(cr, x, cy - 20);
        cairo_line_to(cr, x, cy + 20);
        line(cr, hex(0x3aa0d0), 2.5, 0.8);
        for (int j = 0; j < 3; ++j) {
            cairo_arc(cr, x + 6, cy - 12 + j * 12, 2, 0, 2 * M_PI);
            fillOnly(cr, Rgb{1, 1, 1}, 0.9);
        }
    }
    for (double sgn : {-1.0, 1.0}) {
        ellipsePath(cr, cx + sgn * 50, cy, 8, 24);
        shade(cr, hex(0xf79ac0), kThinLine);
    }
    gloss(cr, cx - 20, cy - 14, 22, 4, 0.6, 0);
}

void straightener(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = h / 2;
    for (int k = 0; k < 2; ++k) {
        double y = cy - 18 + k * 18;
        roundRectPath(cr, cx - 66, y - 6, 132, 22, 11);
        shade(cr, k ? hex(0x4a5a8a) : hex(0x5c6fa8), kLine, 0.4, 0.22);
        roundRectPath(cr, cx + 4, y - 3, 56, 14, 6);
        shade(cr, hex(0xf77fb0), kThinLine, 0.4, 0.2);
    }
    cairo_arc(cr, cx - 56, cy - 3, 7, 0, 2 * M_PI);
    shade(cr, hex(0xffd84a), kThinLine);
    gloss(cr, cx - 20, cy - 20, 26, 3, 0.5, 0);
}

void crayon(cairo_t* cr, double w, double h, Rgb c) {
    double cx = w / 2;
    // body
    roundRectPath(cr, cx - 17, 26, 34, h - 32, 8);
    shade(cr, c, kLine, 0.4, 0.25);
    // paper wrapper
    cairo_rectangle(cr, cx - 17, 44, 34, h - 66);
    setRgb(cr, lighten(c, 0.55));
    cairo_fill(cr);
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, cx - 16, 50 + i * (h - 80));
        cairo_line_to(cr, cx + 16, 50 + i * (h - 80));
        line(cr, c, 4);
    }
    roundRectPath(cr, cx - 17, 26, 34, h - 32, 8);
    strokeInk(cr, kLine);
    // tip
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 15, 28);
    cairo_line_to(cr, cx - 5, 6);
    cairo_curve_to(cr, cx - 2, 2, cx + 2, 2, cx + 5, 6);
    cairo_line_to(cr, cx + 15, 28);
    cairo_close_path(cr);
    shade(cr, c, kThinLine, 0.4, 0.25);
    gloss(cr, cx - 8, 60, 4, 18, 0.55, 0);
}

}  // namespace

void addFrontEnd(Catalog& c) {
    c.push_back(roundButton("level.png", 100, hex(0xf7a03c), iconHome));
    c.push_back(roundButton("bathroom.png", 100, hex(0x4aa8e8), iconBathtub));
    c.push_back(roundButton("hairsaloon.png", 100, hex(0xf27cb0), [](cairo_t* cr, double x, double y, double s) {
        iconScissors(cr, x, y + 2 * s, s, hex(0xffd84a));
    }));
    c.push_back(roundButton("Dressup.png", 100, hex(0x9a72dc),
                            [](cairo_t* cr, double x, double y, double s) { iconDress(cr, x, y, s, pal::white()); }));
    c.push_back(roundButton("bath_soundon.png", 100, hex(0x5cc06a),
                            [](cairo_t* cr, double x, double y, double s) { iconSpeaker(cr, x - 2 * s, y, s, true); }));
    c.push_back(roundButton("bath_soundoff.png", 100, hex(0xa9a4b8), [](cairo_t* cr, double x, double y, double s) {
        iconSpeaker(cr, x - 2 * s, y, s, false);
    }));
    c.push_back(roundButton("play_sound_ipad.png", 100, hex(0x5cc06a),
                            [](cairo_t* cr, double x, double y, double s) { iconSpeaker(cr, x - 2 * s, y, s, true); }));
    c.push_back(roundButton("soundon.png", 100, hex(0x5cc06a),
                            [](cairo_t* cr, double x, double y, double s) { iconSpeaker(cr, x - 2 * s, y, s, true); }));
    c.push_back(roundButton("soundoff.png", 100, hex(0xa9a4b8), [](cairo_t* cr, double x, double y, double s) {
        iconSpeaker(cr, x - 2 * s, y, s, false);
    }));
    c.push_back(roundButton("setting.png", 100, hex(0x3fc7bd), iconGear));
    c.push_back(roundButton("share.png", 100, hex(0xf7c23c), iconShare));
    c.push_back(roundButton("back.png", 110, hex(0xf7a03c),
                            [](cairo_t* cr, double x, double y, double s) { iconArrow(cr, x, y, s * 1.1, M_PI); }));
    auto playButton = [](cairo_t* cr, double x, double y, double s) {
        iconPlay(cr, x + 4 * s, y, s * 1.1);
        sparkle(cr, x - 30 * s, y - 28 * s, 7 * s, Rgb{1, 1, 1}, 0.9);
    };
    c.push_back(roundButton("start.png", 150, hex(0x5cc06a), playButton));
    c.push_back(roundButton("play_portrait.png", 180, hex(0x5cc06a), playButton));
    c.push_back({"leaf.png", 64, 64, [](cairo_t* cr) {
                     cairo_save(cr);
                     cairo_translate(cr, 32, 32);
                     cairo_rotate(cr, -0.6);
                     cairo_new_path(cr);
                     cairo_move_to(cr, 0, -26);
                     cairo_curve_to(cr, 20, -14, 20, 14, 0, 26);
                     cairo_curve_to(cr, -20, 14, -20, -14, 0, -26);
                     cairo_close_path(cr);
                     shade(cr, hex(0x7ccf5a), kThinLine, 0.4, 0.25);
                     cairo_move_to(cr, 0, -20);
                     cairo_line_to(cr, 0, 29);
                     line(cr, hex(0x3f8f3a), 2.5);
                     for (int i = 0; i < 3; ++i) {
                         cairo_move_to(cr, 0, -8 + i * 10);
                         cairo_line_to(cr, 8, -14 + i * 10);
                         cairo_move_to(cr, 0, -8 + i * 10);
                         cairo_line_to(cr, -8, -14 + i * 10);
                     }
                     line(cr, hex(0x3f8f3a), 1.8, 0.8);
                     cairo_restore(cr);
                 }});
}

void addSalon(Catalog& c) {
    c.push_back({"comb_ipad.png", 140, 68, [](cairo_t* cr) { comb(cr, 140, 68); }});
    c.push_back({"blowdryer_ipad.png", 140, 88, [](cairo_t* cr) { dryer(cr, 140, 88); }});
    c.push_back({"sciccer_ipad.png", 150, 104, [](cairo_t* cr) { scissors(cr, 150, 104); }});
    c.push_back({"hairoil_ipad.png", 110, 110, [](cairo_t* cr) { oil(cr, 110, 110); }});
    c.push_back({"roller_ipad.png", 120, 90, [](cairo_t* cr) { roller(cr, 120, 90); }});
    c.push_back({"stright_ipad.png", 150, 76, [](cairo_t* cr) { straightener(cr, 150, 76); }});
    for (int k = 1; k <= 15; ++k) {
        Rgb col = hairColour(k);
        c.push_back({fmt("Color%d_ipad.png", k), 44, 96, [=](cairo_t* cr) { crayon(cr, 44, 96, col); }});
    }
    // Invisible probes: only their sizes matter (fingertip, dryer reach, head area).
    c.push_back({"hide_dot.png", 24, 24, [](cairo_t* cr) {
                     cairo_arc(cr, 12, 12, 10, 0, 2 * M_PI);
                     fillOnly(cr, Rgb{1, 1, 1}, 0.6);
                 }});
    c.push_back({"hide_dot_large.png", 90, 90, [](cairo_t* cr) {
                     cairo_arc(cr, 45, 45, 42, 0, 2 * M_PI);
                     fillOnly(cr, Rgb{1, 1, 1}, 0.4);
                 }});
    c.push_back({"Cat_Head_Crop.png", 340, 200, [](cairo_t* cr) {
                     ellipsePath(cr, 170, 112, 166, 108);
                     fillOnly(cr, Rgb{1, 1, 1}, 0.35);
                 }});
    for (int f = 1; f <= 2; ++f) {
        c.push_back({fmt("star_animation%d.png", f), 90, 90, [=](cairo_t* cr) {
                         double r = f == 1 ? 30 : 25;
                         cairo_save(cr);
                         cairo_translate(cr, 45, 45);
                         cairo_rotate(cr, f == 1 ? 0 : 0.3);
                         star(cr, 0, 0, r, hex(0xffd84a));
                         cairo_restore(cr);
                         const double sp[4][2] = {{-32, -30}, {32, -26}, {-30, 30}, {30, 32}};
                         for (int i = 0; i < 4; ++i) {
                             double s = ((i + f) % 2) ? 10 : 6;
                             sparkle(cr, 45 + sp[i][0], 45 + sp[i][1], s + 2, ink(), 0.5);
                             sparkle(cr, 45 + sp[i][0], 45 + sp[i][1], s, Rgb{1, 1, 1});
                         }
                     }});
    }
}

void addDressUp(Catalog& c) {
    // The plate behind each category button (its ring sits up and left of the centre).
    c.push_back({"dressup_btn_ipad.png", 180, 250, [](cairo_t* cr) {
                     double cx = 70, cy = 71;
                     softShadow(cr, cx + 3, cy + 6, 66, 66, 0.25);
                     cairo_arc(cr, cx, cy, 62, 0, 2 * M_PI);
                     shade(cr, hex(0xfff1d6), kLine, 0.5, 0.15);
                     cairo_arc(cr, cx, cy, 54, 0, 2 * M_PI);
                     line(cr, hex(0xf7c9a0), 4, 0.9);
                 }});
    c.push_back(roundButton("dressup_hat_ipad.png", 100, hex(0xf27cb0), iconCrown));
    c.push_back(roundButton("dressup_sunglass_ipad.png", 100, hex(0x4aa8e8), iconGlasses));
    c.push_back(roundButton("dressup_scarf_ipad.png", 100, hex(0x5cc06a), iconScarf));
    c.push_back(roundButton("dressup_dress_ipad.png", 100, hex(0x9a72dc),
                            [](cairo_t* cr, double x, double y, double s) { iconDress(cr, x, y, s, hex(0xffb3d0)); }));
    c.push_back(roundButton("dressup_bowl_ipad.png", 100, hex(0xf7a03c), iconBall));
    c.push_back(roundButton("dressup_backgrounds_ipad.png", 100, hex(0x3fc7bd), iconPicture));
    c.push_back(roundButton("dressup_camera_ipad.png", 100, hex(0xef5a5a), iconCamera));
    c.push_back(pill("dressup_menu_next_ipad.png", 80, 60, hex(0xf7a03c), 0));
    c.push_back(pill("dressup_menu_previous_ipad.png", 80, 60, hex(0xf7a03c), M_PI));
    c.push_back(pill("dressup_up_ipad.png", 84, 48, hex(0x9a72dc), -M_PI / 2));
    c.push_back(pill("dressup_down_ipad.png", 84, 48, hex(0x9a72dc), M_PI / 2));
    c.push_back({"dressup_pannel_ipad.png", 140, 580, [](cairo_t* cr) {
                     softShadow(cr, 72, 294, 72, 292, 0.25);
                     roundRectPath(cr, 4, 4, 132, 570, 34);
                     shade(cr, hex(0xfbe3f0), kLine, 0.5, 0.12);
                     roundRectPath(cr, 12, 12, 116, 554, 28);
                     line(cr, hex(0xf5b8d4), 4, 0.9);
                     for (int i = 0; i < 6; ++i) {
                         heart(cr, 70 + ((i % 2) ? 40 : -40), 40 + i * 100, 5, hex(0xf7c3da));
                     }
                 }});
    c.push_back({"dressup_base_ipad.png", 420, 110, [](cairo_t* cr) {
                     softShadow(cr, 210, 74, 208, 34, 0.3);
                     ellipsePath(cr, 210, 62, 200, 40);
                     shade(cr, hex(0xe27fb0), kLine, 0.3, 0.25);
                     ellipsePath(cr, 210, 48, 196, 36);
                     shade(cr, hex(0xffc9e0), kLine, 0.5, 0.15);
                     ellipsePath(cr, 210, 48, 170, 26);
                     line(cr, Rgb{1, 1, 1}, 4, 0.7);
                     for (int i = 0; i < 7; ++i) star(cr, 60 + i * 50, 82 + ((i % 2) ? 3 : 0), 6, hex(0xffe07a));
                 }});
    c.push_back({"bgsharepopup.png", 500, 360, [](cairo_t* cr) {
                     card(cr, 0, 0, 500, 360, 40, hex(0xfff4e0));
                     iconShare(cr, 250, 150, 2.0);
                 }});
    c.push_back({"ClipArt_uppannel.png", 360, 90, [](cairo_t* cr) { card(cr, 0, 0, 360, 90, 40, hex(0xfbe3f0)); }});
    c.push_back(roundButton("delete.png", 70, hex(0xef5a5a), iconCross));
    c.push_back(roundButton("roatateleft.png", 70, hex(0x4aa8e8),
                            [](cairo_t* cr, double x, double y, double s) { iconRotate(cr, x, y, s, false); }));
    c.push_back(roundButton("roateright.png", 70, hex(0x4aa8e8),
                            [](cairo_t* cr, double x, double y, double s) { iconRotate(cr, x, y, s, true); }));
    c.push_back({"flash.png", 1024, 768, [](cairo_t* cr) {
                     cairo_pattern_t* p = cairo_pattern_create_radial(512, 384, 0, 512, 384, 640);
                     cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
                     cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 0.96, 0.9);
                     cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.9, 0.6);
                     cairo_set_source(cr, p);
                     cairo_paint(cr);
                     cairo_pattern_destroy(p);
                 }});
}

}  // namespace art
