// Bath pictures: tool buttons and the tools themselves, the valve, bubbles, foam, shower
// spray, the hair tufts and the dirt, pimple and cream layers that lie on each pet.
#include <cmath>

#include "art.h"
#include "bath_draw.h"
#include "catalog.h"
#include "layout.h"
#include "pets.h"

namespace art {

namespace {

using geo::Pt;
using geo::toPicture;

// ---- the tools, drawn in their own boxes ----

void showerHeadIcon(cairo_t* cr, double cx, double cy, double s) {
    // pipe
    cairo_move_to(cr, cx - 18 * s, cy + 30 * s);
    cairo_curve_to(cr, cx - 18 * s, cy - 10 * s, cx - 10 * s, cy - 28 * s, cx + 6 * s, cy - 28 * s);
    // A wide ink stroke goes under a narrower steel one of the same curve: 13 s against 7 s leaves
    // a 3 s rim on both sides.
    line(cr, ink(), 13 * s);
    // The path is built again because line consumed the first copy.
    cairo_move_to(cr, cx - 18 * s, cy + 30 * s);
    cairo_curve_to(cr, cx - 18 * s, cy - 10 * s, cx - 10 * s, cy - 28 * s, cx + 6 * s, cy - 28 * s);
    line(cr, hex(0xc9d4e2), 7 * s);
    // head
    cairo_save(cr);
    // The head is drawn around its own origin so that it can tilt by half a radian; the restore
    // afterwards keeps the drops upright.
    cairo_translate(cr, cx + 10 * s, cy - 16 * s);
    cairo_rotate(cr, 0.5);
    cairo_new_path(cr);
    cairo_move_to(cr, -8 * s, -6 * s);
    cairo_line_to(cr, 8 * s, -6 * s);
    cairo_line_to(cr, 22 * s, 14 * s);
    cairo_line_to(cr, -22 * s, 14 * s);
    cairo_close_path(cr);
    shade(cr, hex(0xb8c6d8), kThinLine, 0.5, 0.2);
    cairo_restore(cr);
    // drops
    for (int i = 0; i < 5; ++i) {
        // Columns are 7 s apart and odd drops hang 10 s lower. With the shift on the next line,
        // the first drop is centred 8 s right of and 12 s below the anchor, the second at 15 s and
        // 22 s.
        double x = cx + (-2 + i * 7) * s, y = cy + (6 + (i % 2) * 10) * s;
        dropPath(cr, x + 10 * s, y + 6 * s, 7 * s, 11 * s);
        flat(cr, pal::water(), 2.0);
    }
}

// The anchor is not the middle of the body, which runs from 28 s above cy to 68 s below it. The
// nozzle reaches 62 s above, so callers must place cy with that in mind.
void shampooBottle(cairo_t* cr, double cx, double cy, double s) {
    // body
    roundRectPath(cr, cx - 36 * s, cy - 28 * s, 72 * s, 96 * s, 22 * s);
    shade(cr, hex(0xf48ab8), kLine, 0.4, 0.2);
    // label
    roundRectPath(cr, cx - 24 * s, cy + 2 * s, 48 * s, 40 * s, 10 * s);
    flat(cr, pal::cream(), kThinLine);
    heart(cr, cx, cy + 22 * s, 10 * s, hex(0xff6f9b));
    // neck and nozzle pointing right
    roundRectPath(cr, cx - 15 * s, cy - 46 * s, 30 * s, 22 * s, 6 * s);
    shade(cr, hex(0x9a72dc), kThinLine);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 6 * s, cy - 52 * s);
    cairo_line_to(cr, cx + 38 * s, cy - 62 * s);
    cairo_line_to(cr, cx + 40 * s, cy - 52 * s);
    cairo_line_to(cr, cx + 6 * s, cy - 42 * s);
    cairo_close_path(cr);
    shade(cr, hex(0x9a72dc), kThinLine);
    gloss(cr, cx - 20 * s, cy - 8 * s, 8 * s, 22 * s, 0.6, 0.1);
    bubble(cr, cx + 26 * s, cy - 24 * s, 8 * s);
}

void towelShape(cairo_t* cr, double cx, double cy, double s) {
    // a rolled, folded towel
    roundRectPath(cr, cx - 70 * s, cy - 30 * s, 140 * s, 70 * s, 26 * s);
    shade(cr, hex(0x6fc3e8), kLine, 0.45, 0.2);
    for (int i = 0; i < 2; ++i) {
        // The stripes cover -40 s..-30 s and 30 s..40 s, equally far from the middle. They start
        // and end 1 s inside the body so that its outline is not painted over.
        double x = cx - 40 * s + i * 70 * s;
        cairo_rectangle(cr, x, cy - 29 * s, 10 * s, 68 * s);
        fillOnly(cr, Rgb{1, 1, 1}, 0.9);
    }
    // Drawn after the stripes because this top fold has to cover their upper ends.
    ellipsePath(cr, cx, cy - 30 * s, 64 * s, 16 * s);
    shade(cr, hex(0x93d5f1), kLine, 0.5, 0.15);
    // fluffy edge
    for (int i = 0; i < 9; ++i) {
        // Angles 0 to pi give the lower half of a circle, as y points down. Nine of them, 16 s
        // apart, run from -64 s to 64 s along the bottom edge.
        cairo_arc(cr, cx - 64 * s + i * 16 * s, cy + 40 * s, 5 * s, 0, M_PI);
        line(cr, hex(0x4aa6d0), 2.0, 0.8);
    }
    gloss(cr, cx - 30 * s, cy - 34 * s, 30 * s, 6 * s, 0.6, 0);
}

void creamTube(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    // Everything up to the restore uses the tube's own tilted axes, so body, crimp, cap and label
    // turn together, about 20 degrees anticlockwise.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.35);
    cairo_new_path(cr);
    cairo_move_to(cr, -24 * s, -40 * s);
    cairo_line_to(cr, 24 * s, -40 * s);
    cairo_curve_to(cr, 24 * s, 0, 16 * s, 24 * s, 12 * s, 34 * s);
    cairo_line_to(cr, -12 * s, 34 * s);
    cairo_curve_to(cr, -16 * s, 24 * s, -24 * s, 0, -24 * s, -40 * s);
    cairo_close_path(cr);
    shade(cr, c, kLine, 0.45, 0.2);
    // The crimp lies over the top edge of the body and the cap below starts exactly where the body
    // ends, at 34 s.
    roundRectPath(cr, -26 * s, -48 * s, 52 * s, 10 * s, 3 * s);
    flat(cr, darken(c, 0.2), kThinLine);
    roundRectPath(cr, -10 * s, 34 * s, 20 * s, 16 * s, 4 * s);
    shade(cr, pal::cream(), kThinLine);
    ellipsePath(cr, 0, -8 * s, 12 * s, 12 * s);
    flat(cr, pal::white(), kThinLine);
    gloss(cr, -12 * s, -20 * s, 5 * s, 14 * s, 0.6, 0.0);
    cairo_restore(cr);
}

void creamJar(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    roundRectPath(cr, cx - 36 * s, cy - 14 * s, 72 * s, 50 * s, 14 * s);
    shade(cr, c, kLine, 0.45, 0.2);
    // The lid overlaps the body by 4 s and is drawn later, which hides the body's top edge. The
    // swirl then starts at the lid's upper edge.
    roundRectPath(cr, cx - 40 * s, cy - 32 * s, 80 * s, 22 * s, 8 * s);
    shade(cr, darken(c, 0.15), kLine, 0.4, 0.2);
    // cream swirl on top
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 26 * s, cy - 32 * s);
    cairo_curve_to(cr, cx - 24 * s, cy - 52 * s, cx + 24 * s, cy - 52 * s, cx + 26 * s, cy - 32 * s);
    cairo_close_path(cr);
    shade(cr, pal::white(), kThinLine, 0.5, 0.15);
    heart(cr, cx, cy + 10 * s, 9 * s, pal::white());
    gloss(cr, cx - 22 * s, cy, 6 * s, 12 * s, 0.6, 0.0);
}

void tissueBox(cairo_t* cr, double cx, double cy, double s) {
    roundRectPath(cr, cx - 38 * s, cy - 10 * s, 76 * s, 48 * s, 8 * s);
    shade(cr, hex(0xb89ae8), kLine, 0.45, 0.2);
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, cx - 20 * s + i * 20 * s, cy + 14 * s, 5 * s, 0, 2 * M_PI);
        fillOnly(cr, Rgb{1, 1, 1}, 0.7);
    }
    cairo_new_path(cr);
    // The tissue starts 2 s below the box's top edge and is painted after the box, so it covers
    // that edge and seems to come out of it.
    cairo_move_to(cr, cx - 16 * s, cy - 8 * s);
    cairo_curve_to(cr, cx - 20 * s, cy - 36 * s, cx - 4 * s, cy - 44 * s, cx + 2 * s, cy - 50 * s);
    cairo_curve_to(cr, cx + 8 * s, cy - 36 * s, cx + 22 * s, cy - 30 * s, cx + 16 * s, cy - 8 * s);
    cairo_close_path(cr);
    shade(cr, pal::white(), kThinLine, 0.5, 0.15);
}

// The card fills the whole w x h picture and has to come first, as the icon is painted on top.
// icon is called before the function returns, so callers may capture locals by reference.
void toolCard(cairo_t* cr, int w, int h, Rgb bg, const std::function<void(cairo_t*)>& icon) {
    card(cr, 0, 0, w, h, 22, bg);
    icon(cr);
}

// ---- overlays that lie on a pet ----

struct PetOnScreen {
    Pet pet;
    // Given to toPicture by petTransform, so it must be in the same screen coordinates as the
    // picture centre px, py.
    Pt head;  // screen position of the head centre
};

// Sets the transform so that canonical pet coordinates land right for a picture of size
// w x h centred at screen (px, py).
void petTransform(cairo_t* cr, const PetOnScreen& p, double px, double py, double w, double h) {
    Pt hp = toPicture(p.head.x, p.head.y, px, py, w, h);
    // Translating before scaling keeps the head position in picture pixels; the other order would
    // multiply it by kBathScale. The caller must save and restore around the call, since the
    // transform is left in place.
    cairo_translate(cr, hp.x, hp.y);
    cairo_scale(cr, geo::kBathScale, geo::kBathScale);
}

// Draws from the caller's generator, 18 numbers for each splat: ten edge radii, then an angle and
// a distance for four droplets. Altering that count reshapes the later splats of the same picture.
void mudSplat(cairo_t* cr, Rand& rnd, double x, double y, double r) {
    Rgb mud = hex(0x8b5a3c);
    cairo_new_path(cr);
    const int n = 9;
    for (int i = 0; i <= n; ++i) {
        double a = i * 2 * M_PI / n;
        // Each corner gets its own radius, 0.75 to 1.15 of r, for a ragged edge. For r = 20 that
        // is 15 to 23 pixels, with the height flattened to 85 percent below.
        double rr = r * rnd.uniform(0.75, 1.15);
        double px = x + std::cos(a) * rr, py = y + std::sin(a) * rr * 0.85;
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
    setRgb(cr, mud, 0.85);
    cairo_fill_preserve(cr);
    setRgb(cr, darken(mud, 0.3), 0.6);
    // The edge is a soft brown line with a width of its own, not the ink outline that shade would
    // add.
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    gloss(cr, x - r * 0.3, y - r * 0.3, r * 0.3, r * 0.18, 0.35);
    for (int i = 0; i < 4; ++i) {
        // Droplets are centred 1.3 to 1.9 r out, beyond the widest edge of 1.15 r. With their own
        // size a splat can reach about 2.06 r, so a spot of 27 needs some 56 pixels around it.
        double a = rnd.uniform(0, 2 * M_PI), d = r * rnd.uniform(1.3, 1.9);
        ellipsePath(cr, x + std::cos(a) * d, y + std::sin(a) * d, r * 0.16, r * 0.14);
        fillOnly(cr, mud, 0.8);
    }
}

void pimple(cairo_t* cr, double x, double y, double r) {
    ellipsePath(cr, x, y, r * 2.4, r * 2.1);
    fillOnly(cr, hex(0xff7a8a), 0.35);
    // Enlarged only after the red halo was drawn from the original r. A spot of 7 gets a halo of
    // 16.8 x 14.7, a body of 10.5 and a highlight of about 3.
    r *= 1.5;
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    shade(cr, hex(0xf0506a), 2.2, 0.4, 0.2);
    cairo_arc(cr, x - r * 0.3, y - r * 0.35, r * 0.3, 0, 2 * M_PI);
    fillOnly(cr, Rgb{1, 1, 1}, 0.85);
}

struct Spot {
    // x and y are screen coordinates that drawSpots converts with toPicture; r is used unconverted
    // as a size in picture pixels.
    double x, y, r;
};

void drawSpots(cairo_t* cr, const std::vector<Spot>& spots, double px, double py, double w, double h, bool mud,
               uint32_t seed) {
    // One generator serves the whole list, so a splat's shape depends on those before it. Adding a
    // spot at the end keeps the earlier shapes, while inserting or reordering changes them.
    // Pimples take no random numbers, so the seed does not affect them.
    Rand rnd(seed);
    for (auto& s : spots) {
        Pt p = toPicture(s.x, s.y, px, py, w, h);
        if (mud)
            mudSplat(cr, rnd, p.x, p.y, s.r);
        else
            pimple(cr, p.x, p.y, s.r);
    }
}

void creamMask(cairo_t* cr, const PetOnScreen& p, double px, double py, double w, double h, Rgb cream, uint32_t seed) {
    cairo_save(cr);
    petTransform(cr, p, px, py, w, h);
    // The path made here outlives the restore, since cairo does not save paths with the state. The
    // pet's scale is therefore gone again and the swirls below are laid out in picture pixels.
    petSilhouette(cr, p.pet, Legs::Stand);
    cairo_restore(cr);
    cairo_save(cr);
    // Keeps the silhouette as the current path after clipping to it, so the fill can use it as
    // well. The clip then cuts off swirls that cross the pet's edge, until the final restore lifts
    // it.
    cairo_clip_preserve(cr);
    setRgb(cr, cream, 0.9);
    cairo_fill(cr);
    // soft swirls of cream
    Rand rnd(seed);
    for (int i = 0; i < 26; ++i) {
        double x = rnd.uniform(20, w - 20), y = rnd.uniform(20, h - 20), r = rnd.uniform(14, 30);
        cairo_new_path(cr);
        // cairo_arc adds full turns to an end angle smaller than the start: from 5 to 4 it draws
        // to about 10.28. Any pair of random angles therefore gives a valid arc.
        cairo_arc(cr, x, y, r, rnd.uniform(0, 6), rnd.uniform(0, 6) + 3.5);
        line(cr, Rgb{1, 1, 1}, 5, 0.7);
        cairo_new_path(cr);
        // A shorter, darker arc, shifted right and down from the white one, gives the swirl a
        // shaded lower side away from the light.
        cairo_arc(cr, x + 2, y + 3, r * 0.9, 0.3, 1.6);
        line(cr, darken(cream, 0.12), 3, 0.5);
    }
    cairo_restore(cr);
}

}  // namespace

// ---- pictures shared with other code ----

void drawFoamPatch(cairo_t* cr, double w, double h, uint32_t seed) {
    // The seed alone fixes the random part of the patch, so the same seed and size give the same
    // foam each time.
    Rand rnd(seed);
    struct B {
        double x, y, r;
    };
    std::vector<B> bs;
    for (int i = 0; i < 7; ++i) {
        // Bubbles are about 0.9 radians apart and move by at most 0.3 either way, so neighbours
        // cannot swap places around the ring.
        double a = i * 2 * M_PI / 7 + rnd.uniform(-0.3, 0.3);
        // The first bubble gets distance 0 and sits in the centre; the other six form the ring.
        double d = i == 0 ? 0 : rnd.uniform(0.45, 0.62);
        bs.push_back(
            {w / 2 + std::cos(a) * d * w * 0.42, h / 2 + std::sin(a) * d * h * 0.38, rnd.uniform(0.16, 0.24) * w});
    }
    // Replaces the random radius so the middle bubble is larger than any in the ring, whose radii
    // stay below 0.24 w. At w = 120 it is 31.2 against less than 28.8.
    bs[0].r = 0.26 * w;
    auto paths = [&](cairo_t* c2) {
        for (auto& b : bs) {
            cairo_new_sub_path(c2);
            cairo_arc(c2, b.x, b.y, b.r, 0, 2 * M_PI);
        }
    };
    paths(cr);
    // Outlines are stroked at double width before any fill. The fills then hide the inner halves,
    // leaving a rim of kThinLine around the joined shape and no lines where bubbles overlap.
    strokeInk(cr, kThinLine * 2, 0.55);
    for (auto& b : bs) {
        cairo_arc(cr, b.x, b.y, b.r, 0, 2 * M_PI);
        // Filled one at a time because shadeOnly places its light from the extents of the current
        // path; one joint fill would light the patch as a single ball.
        shadeOnly(cr, hex(0xf4f8ff), 0.6, 0.16);
    }
    // Needs its own loop after all the fills, or the next bubble's fill would cover these details.
    for (auto& b : bs) {
        cairo_new_path(cr);
        cairo_arc(cr, b.x, b.y, b.r, 0.1, 1.7);
        line(cr, hex(0xb8cde8), 2.0, 0.7);
        gloss(cr, b.x - b.r * 0.35, b.y - b.r * 0.4, b.r * 0.28, b.r * 0.18, 0.95);
    }
}

// Only the horizontal centre follows w; the heights are fixed numbers laid out for the 400 x 230
// pictures that addBath asks for. The cap is outlined, filled, then given texture and shine. The
// kind changes tuft size, fringe, colour and details, while the head ellipse stays the same.
void drawHairCap(cairo_t* cr, double w, double /*h*/, Rgb c, int kind) {
    // kind 0 dry and fluffy, 1 wet and flat, 2 dry with a curl on top.
    const double hx = w / 2 + 2, hy = 202;  // head centre in the picture (between the two pets)
    const double rx = 200, ry = 184;
    cairo_save(cr);
    struct B {
        double x, y, r;
    };
    std::vector<B> bs;
    // fluff along the top of the head
    const int n = kind == 1 ? 13 : 11;
    for (int i = 0; i <= n; ++i) {
        // Runs from 1.14 pi to 1.86 pi, which with y down passes from the left side over the top
        // to the right.
        double a = M_PI * (1.14 + 0.72 * i / n);
        // Dry tufts alternate between radius 32 and 38 for an uneven, fluffy edge; wet ones are
        // all 26.
        double rr = kind == 1 ? 26 : 34 + ((i % 2) ? 4 : -2);
        // Tufts are centred half their radius inside the head ellipse, so about half a radius
        // sticks out. Wet hair also sits 8 lower.
        bs.push_back(
            {hx + std::cos(a) * (rx - rr * 0.5), hy + std::sin(a) * (ry - rr * 0.5) + (kind == 1 ? 8 : 0), rr});
    }
    // A function, because strokeInk consumes the path and the same outline is needed again for the
    // fill. The subpaths run the same way round, so overlaps stay filled under the winding rule.
    auto paths = [&](cairo_t* c2) {
        // the cap body: the upper part of an ellipse closed by a scalloped fringe
        cairo_new_sub_path(c2);
        cairo_save(c2);
        cairo_translate(c2, hx, hy + (kind == 1 ? 8 : 0));
        // The scale only shapes the arc; it is undone before the fringe, whose points are in
        // picture pixels.
        cairo_scale(c2, rx - 8, ry - 8);
        cairo_arc(c2, 0, 0, 1, M_PI * 1.12, M_PI * 1.88);
        cairo_restore(c2);
        // fringe back from right to left, dipping between the eyes
        const int k = 6;
        // The fringe has to start where the arc ended, so the end point is worked out again from
        // the same angle. At w = 400 and dry hair it is about 380, 137.
        double xr = hx + (rx - 8) * std::cos(M_PI * 1.88),
               yr = hy + (ry - 8) * std::sin(M_PI * 1.88) + (kind == 1 ? 8 : 0);
        double xl = hx + (rx - 8) * std::cos(M_PI * 1.12);
        for (int i = 1; i <= k; ++i) {
            double t0 = double(i - 1) / k, t1 = double(i) / k;
            double x0 = xr + (xl - xr) * t0, x1 = xr + (xl - xr) * t1;
            auto fy = [&](double t) {
                // Height of the joints between scallops. Halfway along, dry hair is 62 above yr
                // and wet hair only 48, so the wet fringe hangs lower.
                return yr - 40 - 22 * std::sin(M_PI * t) + (kind == 1 ? 14 * std::sin(M_PI * t) : 0);
            };
            // The outer joints are pinned to yr, the height of both arc ends, so the fringe closes
            // without a step. The control points lie 22 below the joints, which makes each scallop
            // sag.
            double y0 = i == 1 ? yr : fy(t0), y1 = i == k ? yr : fy(t1);
            cairo_curve_to(c2, x0 - 6, y0 + 22, x1 + 6, y1 + 22, x1, y1);
        }
        cairo_close_path(c2);
        for (auto& b : bs) {
            cairo_new_sub_path(c2);
            cairo_arc(c2, b.x, b.y, b.r, 0, 2 * M_PI);
        }
        // The curl is part of the shared path, so it merges into the outline of the cap; its inner
        // spiral line is added at the end.
        if (kind == 2) {
            cairo_new_sub_path(c2);
            cairo_arc(c2, hx + 10, hy - ry + 6, 26, 0, 2 * M_PI);
        }
    };
    Rgb base = kind == 1 ? darken(c, 0.25) : c;
    paths(cr);
    // Twice the normal width, because the fill that follows covers the inner half and the lines
    // between tufts. About kLine stays visible outside.
    strokeInk(cr, kLine * 2);
    paths(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(hx - 120, 10, hx + 120, 180);
    Rgb l = lighten(base, kind == 1 ? 0.2 : 0.3), d = darken(base, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, d.r, d.g, d.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // hair texture: strokes fanning from the crown
    for (int i = 0; i < 12; ++i) {
        // Twelve angles from 1.12 pi to 1.88 pi. The strokes start close together on one level,
        // within 56 of the middle, and end up to 149 from it, which makes the fan.
        double a = M_PI * (1.12 + 0.76 * i / 11.0);
        double x0 = hx + std::cos(a) * 60, y0 = hy - 120;
        double x1 = hx + std::cos(a) * 160, y1 = hy + std::sin(a) * 120 + 40;
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, y0 - 20, x1, y1 - 60, x1, y1);
        line(cr, darken(base, 0.35), 2.2, 0.45);
    }
    if (kind == 1) {
        // wet shine and drips
        cairo_new_path(cr);
        cairo_arc(cr, hx, hy + 8, 150, M_PI * 1.2, M_PI * 1.45);
        line(cr, Rgb{1, 1, 1}, 9, 0.55);
        const double drips[][2] = {{hx - 110, 178}, {hx - 40, 176}, {hx + 45, 176}, {hx + 110, 174}};
        for (auto& dp : drips) {
            // The table holds the tip of each drip, but dropPath wants the centre; adding half of
            // the height 20 puts the first one at 178 to 198.
            dropPath(cr, dp[0], dp[1] + 10, 12, 20);
            shade(cr, pal::water(), kThinLine, 0.5, 0.1);
        }
    } else {
        cairo_new_path(cr);
        cairo_arc(cr, hx, hy, 150, M_PI * 1.18, M_PI * 1.42);
        line(cr, Rgb{1, 1, 1}, 7, 0.4);
        if (kind == 2) {
            cairo_new_path(cr);
            cairo_arc(cr, hx + 12, hy - ry + 8, 12, 0.5, 5.0);
            line(cr, darken(base, 0.4), 3, 0.7);
        }
    }
    cairo_restore(cr);
}

// frame counts from 0 and frames must not be zero. Each picture is computed from its frame number
// alone, so frames can be drawn in any order.
void drawShowerFrame(cairo_t* cr, double w, double h, int frame, int frames) {
    const double nx = w / 2, ny = 14;
    const int streams = 17;
    // Over the full cycle the drops move exactly 13 spacings, so the last frame leads back into
    // the first. With 35 frames a step is 26, and 35 x 26 = 910 = 13 x 70. A factor that is not
    // whole would make the loop jump.
    const double spacing = 70, step = spacing * 13 / frames;
    for (int s = 0; s < streams; ++s) {
        double u = (s - (streams - 1) / 2.0) / ((streams - 1) / 2.0);  // -1..1
        // Streams leave the nozzle within 34 of its middle and spread to w / 2 - 36 at the bottom:
        // 224 to each side for a width of 520.
        double x0 = nx + u * 34, y0 = ny;
        double x1 = nx + u * (w / 2 - 36), y1 = h - 10;
        double len = std::hypot(x1 - x0, y1 - y0);
        // faint continuous stream
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.75, 0.9, 1.0, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.75, 0.9, 1.0, 0.05);
        cairo_set_source(cr, g);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_pattern_destroy(g);
        // moving drops
        double phase = std::fmod(frame * step + s * 23.0, spacing);
        for (double d = phase - spacing; d < len; d += spacing) {
            if (d < 0) continue;
            double t = d / len;
            double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            double a = std::atan2(y1 - y0, x1 - x0);
            // Drops fade from 0.95 at the nozzle to about 0.24 at the bottom, while the tail below
            // grows from 16 to 26, as if they were speeding up.
            double alpha = 0.95 * (1 - t * 0.75);
            double dl = 16 + 10 * t;
            // The tail points back up the stream from the drop. It is stroked twice, a wide dim
            // blue under a narrow bright core, and rebuilt in between because line consumes the
            // path.
            cairo_move_to(cr, x - std::cos(a) * dl, y - std::sin(a) * dl);
            cairo_line_to(cr, x, y);
            line(cr, hex(0x4f9fd6), 7, alpha * 0.5);
            cairo_move_to(cr, x - std::cos(a) * dl, y - std::sin(a) * dl);
            cairo_line_to(cr, x, y);
            line(cr, hex(0xd8f1ff), 4, alpha);
        }
    }
    // a spray of mist at the nozzle
    for (int i = 0; i < 6; ++i) {
        double a = M_PI * (0.15 + 0.7 * i / 5.0);
        // Distance runs from 24 up to 42 and wraps, moving 3 per frame; the 7 per dot keeps the
        // six dots out of step. Sideways it is stretched 1.6 times.
        double d = 24 + std::fmod(frame * 3.0 + i * 7.0, 18.0);
        cairo_arc(cr, nx + std::cos(a) * d * 1.6, ny + std::sin(a) * d, 3, 0, 2 * M_PI);
        fillOnly(cr, Rgb{1, 1, 1}, 0.8);
    }
}

void drawBrushFootprint(cairo_t* cr, double w, double h) {
    // The radius comes from w alone, so the round spot fits a square picture. At 48 it is solid to
    // 13.2 from the centre, half clear at 19.2 and gone at 24.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.55, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.8, 1, 1, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    // Painting the whole surface is enough: beyond the radius a cairo gradient repeats its last
    // stop, which is fully clear.
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void drawValve(cairo_t* cr, double w, double h) {
    // The margin of 6 leaves room for the knobs and outline. In a 110 picture r is 49, the knobs
    // reach 1.04 r = 51, and the 4 pixels of visible outline end just inside 55.
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 6;
    softShadow(cr, cx + 3, cy + 5, r, r, 0.25);
    auto wheel = [&](cairo_t* c2) {
        cairo_new_sub_path(c2);
        cairo_arc(c2, cx, cy, r * 0.78, 0, 2 * M_PI);
        for (int i = 0; i < 4; ++i) {
            // Half of a quarter turn puts the knobs on the diagonals, between the spokes drawn
            // later along the axes.
            double a = i * M_PI / 2 + M_PI / 4;
            cairo_new_sub_path(c2);
            cairo_arc(c2, cx + std::cos(a) * r * 0.82, cy + std::sin(a) * r * 0.82, r * 0.22, 0, 2 * M_PI);
        }
    };
    wheel(cr);
    // Double width before the fill, so that only the outer half remains and no line crosses where
    // the knobs meet the rim.
    strokeInk(cr, kLine * 2);
    wheel(cr);
    shadeOnly(cr, hex(0xef5a5a), 0.4, 0.25);
    cairo_arc(cr, cx, cy, r * 0.5, 0, 2 * M_PI);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    shade(cr, hex(0xf77d7d), kThinLine, 0.4, 0.2);
    // spokes
    for (int i = 0; i < 2; ++i) {
        double a = i * M_PI / 2;
        // Each line is a full diameter of the inner disc, so two of them make four spokes. The
        // small hub drawn next hides their crossing.
        cairo_move_to(cr, cx + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.5);
        cairo_line_to(cr, cx - std::cos(a) * r * 0.5, cy - std::sin(a) * r * 0.5);
        line(cr, darken(hex(0xef5a5a), 0.3), 8, 0.9);
    }
    cairo_arc(cr, cx, cy, r * 0.2, 0, 2 * M_PI);
    shade(cr, hex(0xdde4ee), kThinLine, 0.5, 0.2);
    gloss(cr, cx - r * 0.35, cy - r * 0.4, r * 0.25, r * 0.13, 0.7);
}

// Adds entries of picture name, width, height and drawing function; nothing is drawn here. The
// outer lambdas copy the locals they use, so they stay valid after addBath returns. The sizes
// repeated inside a lambda must match the entry's width and height.
void addBath(Catalog& c) {
    // Tool buttons, one colour each.
    const int bw = 84, bh = 136;
    c.push_back({"Shower.png", bw, bh, [=](cairo_t* cr) {
                     toolCard(cr, bw, bh, hex(0xbfe6fb),
                              [&](cairo_t* c2) { showerHeadIcon(c2, bw / 2.0 - 4, bh / 2.0, 1.0); });
                 }});
    // At 0.72 the bottle reaches from about 27 to 121 in a card 136 high, which keeps it inside
    // the white border.
    c.push_back({"Shampoo.png", bw, bh, [=](cairo_t* cr) {
                     toolCard(cr, bw, bh, hex(0xffd3e6),
                              [&](cairo_t* c2) { shampooBottle(c2, bw / 2.0 - 4, bh / 2.0 + 4, 0.72); });
                 }});
    // Half the towel's width is 70 x 0.48 = 33.6, so it spans 8.4 to 75.6, just within the border
    // at 7 and 77.
    c.push_back({"Towel.png", bw, bh, [=](cairo_t* cr) {
                     toolCard(cr, bw, bh, hex(0xc9f0d8),
                              [&](cairo_t* c2) { towelShape(c2, bw / 2.0, bh / 2.0 + 4, 0.48); });
                 }});
    c.push_back({"cream1.png", bw, bh, [=](cairo_t* cr) {
                     toolCard(cr, bw, bh, hex(0xcfe3ff),
                              [&](cairo_t* c2) { creamTube(c2, bw / 2.0, bh / 2.0, 0.9, hex(0x6fa8f0)); });
                 }});
    c.push_back({"cream2.png", bw, bh, [=](cairo_t* cr) {
                     toolCard(cr, bw, bh, hex(0xffe0cc),
                              [&](cairo_t* c2) { creamJar(c2, bw / 2.0, bh / 2.0 + 4, 0.85, hex(0xf79ac0)); });
                 }});
    c.push_back({"papernapkin.png", bw, bh, [=](cairo_t* cr) {
                     toolCard(cr, bw, bh, hex(0xe8dcff),
                              [&](cairo_t* c2) { tissueBox(c2, bw / 2.0, bh / 2.0 + 6, 0.85); });
                 }});
    // The tools in use.
    c.push_back({"shampoobotle_bath_ipad.png", 110, 150, [](cairo_t* cr) { shampooBottle(cr, 50, 82, 1.0); }});
    // The drop spans 5..35 by 5..51 in its 40 x 56 picture, leaving space for the outline. The
    // next entry uses the same shape and differs in colour and gloss strength.
    c.push_back({"shamppoodrop_bath_ipad.png", 40, 56, [](cairo_t* cr) {
                     dropPath(cr, 20, 28, 30, 46);
                     shade(cr, hex(0xf48ab8), kThinLine, 0.5, 0.2);
                     gloss(cr, 14, 34, 4, 7, 0.9, 0.2);
                 }});
    c.push_back({"Noisdrop_bath_ipad.png", 40, 56, [](cairo_t* cr) {
                     dropPath(cr, 20, 28, 30, 46);
                     shade(cr, hex(0xaee3ff), kThinLine, 0.55, 0.15);
                     gloss(cr, 14, 34, 4, 7, 0.95, 0.2);
                 }});
    c.push_back({"hand_bath_ipad.png", 150, 150, [](cairo_t* cr) {
                     Rgb skin = hex(0xffd9c2);
                     // fingers
                     for (int i = 0; i < 4; ++i) {
                         double x = 44 + i * 20;
                         // The two outer fingers start 10 lower than the middle ones, at 32
                         // instead of 22. All are 20 wide and 20 apart, so they touch.
                         roundRectPath(cr, x - 10, 22 + (i == 0 || i == 3 ? 10 : 0), 20, 70, 10);
                         shade(cr, skin, kLine, 0.35, 0.2);
                     }
                     // thumb
                     cairo_save(cr);
                     cairo_translate(cr, 30, 92);
                     cairo_rotate(cr, -0.9);
                     roundRectPath(cr, -10, -34, 20, 52, 10);
                     shade(cr, skin, kLine, 0.35, 0.2);
                     cairo_restore(cr);
                     // The palm comes after fingers and thumb because it has to cover their lower
                     // ends.
                     ellipsePath(cr, 76, 96, 46, 40);
                     shade(cr, skin, kLine, 0.35, 0.2);
                     // foam on the palm
                     cairo_save(cr);
                     // drawFoamPatch works from 0, 0, so the shift places its 84 x 70 area at
                     // 36..120 by 60..130, over the palm.
                     cairo_translate(cr, 36, 60);
                     drawFoamPatch(cr, 84, 70, 99);
                     cairo_restore(cr);
                 }});
    c.push_back({"Hair_Cleaner_bath_ipad.png", 170, 130, [](cairo_t* cr) { towelShape(cr, 85, 64, 1.0); }});
    c.push_back({"tissue_move_bath_ipad.png", 120, 100, [](cairo_t* cr) {
                     cairo_new_path(cr);
                     cairo_move_to(cr, 14, 30);
                     cairo_curve_to(cr, 30, 12, 60, 22, 72, 10);
                     cairo_curve_to(cr, 86, 22, 104, 18, 108, 34);
                     cairo_curve_to(cr, 100, 56, 112, 70, 100, 88);
                     cairo_curve_to(cr, 76, 80, 50, 94, 30, 86);
                     cairo_curve_to(cr, 20, 70, 8, 52, 14, 30);
                     cairo_close_path(cr);
                     shade(cr, pal::white(), kLine, 0.5, 0.18);
                     cairo_move_to(cr, 40, 34);
                     cairo_curve_to(cr, 52, 50, 50, 64, 44, 74);
                     // Starts a second crease in the same path, so one line call strokes both.
                     cairo_move_to(cr, 76, 30);
                     cairo_curve_to(cr, 70, 46, 80, 60, 78, 72);
                     line(cr, hex(0xc8c0de), 2.5, 0.9);
                     heart(cr, 62, 52, 6, pal::pink());
                 }});
    c.push_back({"valv_bath_ipad.png", 110, 110, [](cairo_t* cr) { drawValve(cr, 110, 110); }});
    // Alpha above 1 makes the bubble denser: the rim's 0.75 becomes 1.2, which cairo limits to 1,
    // while the clear middle only reaches 0.08.
    c.push_back({"bubble_bath_ipad.png", 90, 90, [](cairo_t* cr) { bubble(cr, 45, 45, 40, 1.6); }});
    // Seeds 11 to 17 give each animation picture its own arrangement of bubbles.
    for (int i = 1; i <= 7; ++i)
        c.push_back({fmt("shampoo_anim%d_bath_ipad.png", i), 120, 100,
                     [=](cairo_t* cr) { drawFoamPatch(cr, 120, 100, 10u + unsigned(i)); }});
    // File names count from 1 but frames from 0, hence f - 1. The 35 is both the loop limit and
    // the cycle length passed on, and the two must change together for the drops to loop.
    for (int f = 1; f <= 35; ++f)
        c.push_back({fmt("Shower_Animation%d_ipad.png", f), 520, 600,
                     [=](cairo_t* cr) { drawShowerFrame(cr, 520, 600, f - 1, 35); }});
    // The hair tufts of the bath (shared by both pets).
    c.push_back({"santa_Dry_Hair_bath_ipad.png", 400, 230,
                 [](cairo_t* cr) { drawHairCap(cr, 400, 230, pal::hairNatural(), 0); }});
    c.push_back({"santa_Wet_Hair_bath_ipad.png", 400, 230,
                 [](cairo_t* cr) { drawHairCap(cr, 400, 230, pal::hairNatural(), 1); }});
    c.push_back({"Cat_Dry_Hair_bath_ipad.png", 400, 230,
                 [](cairo_t* cr) { drawHairCap(cr, 400, 230, pal::hairNatural(), 2); }});
    c.push_back({"Accesory_Color_Show.png", 48, 48, [](cairo_t* cr) { drawBrushFootprint(cr, 48, 48); }});

    // Dirt, pimples and creams, lined up on each pet.
    const PetOnScreen penguin{Pet::Penguin, geo::kBathPenguinHead};
    const PetOnScreen panda{Pet::Panda, geo::kBathPandaHead};
    const int ow = 420, oh = 460;
    // Spots are screen positions, so they must be read together with the picture centre given to
    // drawSpots; changing only one of them shifts the dirt on the pet.
    const std::vector<Spot> penguinMud = {{545, 440, 22}, {662, 452, 17}, {568, 262, 27},
                                          {642, 200, 20}, {432, 300, 16}, {602, 140, 15}};
    const std::vector<Spot> penguinPimples = {{555, 470, 7}, {645, 474, 6}, {540, 420, 7},
                                              {668, 424, 8}, {612, 398, 6}, {585, 402, 5}};
    const std::vector<Spot> pandaMud = {{520, 382, 20}, {690, 398, 17}, {632, 330, 13},
                                        {556, 222, 25}, {624, 170, 19}, {446, 236, 14}};
    const std::vector<Spot> pandaPimples = {{548, 380, 7}, {655, 374, 7}, {505, 404, 6},
                                            {700, 418, 7}, {598, 418, 5}, {576, 346, 5}};
    c.push_back({"dirt.png", ow, oh, [=](cairo_t* cr) { drawSpots(cr, penguinMud, 597, 270, ow, oh, true, 3); }});
    c.push_back(
        {"pimple.png", ow, oh, [=](cairo_t* cr) { drawSpots(cr, penguinPimples, 597, 270, ow, oh, false, 4); }});
    c.push_back({"dirty_panda.png", ow, oh, [=](cairo_t* cr) { drawSpots(cr, pandaMud, 581, 370, ow, oh, true, 5); }});
    c.push_back(
        {"pimple_panda.png", ow, oh, [=](cairo_t* cr) { drawSpots(cr, pandaPimples, 581, 370, ow, oh, false, 6); }});
    // Both penguin masks share the silhouette and centre and differ only in cream colour and seed,
    // so the swirls are arranged differently.
    c.push_back(
        {"dirt_mask.png", ow, oh, [=](cairo_t* cr) { creamMask(cr, penguin, 597, 270, ow, oh, hex(0xdff4ff), 7); }});
    c.push_back(
        {"pimple_mask.png", ow, oh, [=](cairo_t* cr) { creamMask(cr, penguin, 597, 270, ow, oh, hex(0xffdbe8), 8); }});
    // The panda masks are laid out around 571, 390 and its spot layers around 581, 370, so the two
    // centres are not interchangeable.
    c.push_back({"dirt_mask_panda.png", ow, oh,
                 [=](cairo_t* cr) { creamMask(cr, panda, 571, 390, ow, oh, hex(0xdff4ff), 9); }});
    c.push_back(
        {"mask_panda2.png", ow, oh, [=](cairo_t* cr) { creamMask(cr, panda, 571, 390, ow, oh, hex(0xffdbe8), 10); }});
}

}  // namespace art
