/*
 * Draws the panda and the penguin as layered cairo paths in one shared frame. drawPet picks the
 * drawing routine, which paints from back to front: shadow, raised arms, body, lowered arms, head,
 * face and last the mood extras. The Look fields choose poses, face parts and extras, while
 * facePoints supplies the positions that the face helpers build on. The arm helpers run twice per
 * pet, before and after the body, so the height of a hand decides its layer. petSilhouette repeats
 * the head and body ellipses as a bare path, so those sizes have to stay in step with the drawing.
 */
#include "pets.h"

#include <cmath>

namespace art {

namespace {

Rgb pandaWhite() { return hex(0xfbf9f6); }
Rgb pandaBlack() { return hex(0x34303c); }
Rgb penguinBlue() { return hex(0x34508e); }
Rgb beakOrange() { return hex(0xfba53a); }
Rgb irisDark() { return hex(0x2a1c22); }
// Closed eyes are bare strokes, so on the panda's dark patches they need this pale colour; the
// penguin's white mask takes the normal ink.
Rgb closedEyeOnDark() { return hex(0xeeeaf2); }

constexpr double kHeadRx = 105, kHeadRy = 97;

void headPath(cairo_t* cr) { ellipsePath(cr, 0, 0, kHeadRx, kHeadRy); }

// Fill several overlapping shapes as one, with a single outline around the union.
template <typename Fn>
void unionShape(cairo_t* cr, Fn addPaths, Rgb colour, double light = 0.35, double dark = 0.22) {
    // A stroke is centred on its path, so half of the doubled width lies outside each shape. The
    // fill that follows covers the inner half and the lines where shapes cross, which leaves a
    // single outline of about kLine around the union.
    addPaths(cr);
    strokeInk(cr, kLine * 2);
    addPaths(cr);
    shadeOnly(cr, colour, light, dark);
}

// A limb as a capsule from (x0, y0) to (x1, y1).
void capsulePath(cairo_t* cr, double x0, double y0, double x1, double y1, double r0, double r1) {
    // a is the direction of the limb and n is a quarter turn from it, so the points at plus and
    // minus n lie on the two long sides. For a horizontal limb a is 0 and n is 90 degrees, which
    // starts the path at (x0, y0 + r0).
    double a = std::atan2(y1 - y0, x1 - x0);
    double n = a + M_PI / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0 + std::cos(n) * r0, y0 + std::sin(n) * r0);
    cairo_line_to(cr, x1 + std::cos(n) * r1, y1 + std::sin(n) * r1);
    // Going from n down to n - pi passes through a, so this cap bulges away from the start point.
    // The second arc passes through a + pi and bulges the other way; swapping the direction of
    // either would cut a bite out of the limb.
    cairo_arc_negative(cr, x1, y1, r1, n, n - M_PI);
    cairo_line_to(cr, x0 - std::cos(n) * r0, y0 - std::sin(n) * r0);
    cairo_arc_negative(cr, x0, y0, r0, n + M_PI, n);
    cairo_close_path(cr);
}

// Coordinates are in the pet's frame. Besides placing the limb, hy decides the layer: a hand above
// y = 90 is painted behind the body and head.
struct ArmPose {
    double sx, sy, hx, hy;  // shoulder and hand of the right arm (x > 0); left is mirrored
};

// Fills both poses as if they were right arms, and the callers negate x for the left one. Wave is
// the case where the two differ. The callers pass uninitialised poses, so a new Arms value needs
// its own case here.
void armPoses(Arms arms, ArmPose& left, ArmPose& right) {
    // Up and cheer put the hand at y = 38 and y = 70, above the limit of 90 in the arm helpers;
    // down, hug and fist stay between 128 and 152 and are painted in front.
    ArmPose down{62, 104, 86, 150};
    ArmPose up{60, 100, 112, 38};
    ArmPose hug{60, 104, 30, 152};
    ArmPose cheer{60, 100, 118, 70};
    ArmPose fist{60, 104, 74, 128};
    switch (arms) {
        case Arms::Down: left = right = down; break;
        case Arms::Up: left = right = up; break;
        case Arms::Wave:
            left = down;
            right = up;
            break;
        case Arms::Cheer: left = right = cheer; break;
        case Arms::Hug: left = right = hug; break;
        case Arms::Fists: left = right = fist; break;
    }
}

// Sizes are multiples of r, so one routine serves both pets. side is +1 for the right eye and -1
// for the left. onDark selects the stroke and lid colours for the panda's patches, and sclera adds
// a white surround that the penguin does not need on its white mask.
void drawEye(cairo_t* cr, double x, double y, double r, Eyes eyes, double side, bool onDark, bool sclera) {
    Rgb lineCol = onDark ? closedEyeOnDark() : ink();
    // The cap setting stays on the context after this call; the save and restore in drawPet keep
    // it from reaching the caller.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (eyes) {
        case Eyes::Open:
        case Eyes::Sad:
        case Eyes::Angry: {
            // The white has to go down first and be larger than the iris, 1.28 r against r, so
            // that a rim stays visible around it.
            if (sclera) {
                ellipsePath(cr, x, y, r * 1.28, r * 1.32);
                setRgb(cr, pal::white());
                cairo_fill(cr);
            }
            ellipsePath(cr, x, y + r * 0.06, r, r * 1.08);
            shadeOnly(cr, irisDark(), 0.25, 0.1);
            // a warm glint at the bottom of the iris
            ellipsePath(cr, x + r * 0.1, y + r * 0.55, r * 0.55, r * 0.32);
            fillOnly(cr, hex(0x8a5a70), 0.55);
            // Sad eyes get a larger main highlight, which together with the pale pool below makes
            // them look wet.
            double hr = eyes == Eyes::Sad ? 0.46 : 0.38;
            // The highlights sit at the same offset in both eyes instead of being mirrored, so the
            // light seems to come from one side, the upper left.
            ellipsePath(cr, x - r * 0.36, y - r * 0.36, r * hr, r * hr * 1.05);
            fillOnly(cr, Rgb{1, 1, 1});
            ellipsePath(cr, x + r * 0.38, y + r * 0.28, r * 0.17, r * 0.17);
            fillOnly(cr, Rgb{1, 1, 1});
            if (eyes == Eyes::Sad) {
                ellipsePath(cr, x + r * 0.05, y + r * 0.62, r * 0.45, r * 0.14);
                fillOnly(cr, hex(0xbfe8ff), 0.9);
            }
            if (eyes == Eyes::Angry) {
                // heavy upper lid
                cairo_save(cr);
                // The lid is a slanted four-sided shape, and this clip, slightly larger than the
                // iris, gives it a rounded edge. A clip can only be narrowed, so the save and
                // restore around it are needed to draw anything outside the eye afterwards.
                ellipsePath(cr, x, y + r * 0.06, r * 1.1, r * 1.15);
                cairo_clip(cr);
                cairo_move_to(cr, x - r * 1.4, y - r * 1.5);
                cairo_line_to(cr, x + r * 1.4, y - r * 1.5);
                // The lower edge slopes down towards the nose. For the right eye, side = 1, the
                // outer end is at y - 0.5 r and the inner end at y + 0.2 r; with r = 12 that is 6
                // above and 2.4 below the centre.
                cairo_line_to(cr, x + r * 1.4, y - r * 0.15 - side * r * 0.35);
                cairo_line_to(cr, x - r * 1.4, y - r * 0.15 + side * r * 0.35);
                cairo_close_path(cr);
                fillOnly(cr, onDark ? pandaBlack() : penguinBlue());
                cairo_restore(cr);
            }
            break;
        }
        case Eyes::Blink:
            // Both control points lie below the ends, so the closed lid sags; the happy eye uses
            // the same layout with the control points above, which gives an arch.
            cairo_move_to(cr, x - r * 0.95, y + r * 0.1);
            cairo_curve_to(cr, x - r * 0.4, y + r * 0.75, x + r * 0.4, y + r * 0.75, x + r * 0.95, y + r * 0.1);
            line(cr, lineCol, r * 0.32);
            break;
        case Eyes::Happy:
            cairo_move_to(cr, x - r * 0.95, y + r * 0.35);
            cairo_curve_to(cr, x - r * 0.5, y - r * 0.75, x + r * 0.5, y - r * 0.75, x + r * 0.95, y + r * 0.35);
            line(cr, lineCol, r * 0.34);
            break;
        case Eyes::Squeeze: {
            double d = side;  // chevrons point to the nose
            cairo_move_to(cr, x - d * r * 0.85, y - r * 0.65);
            cairo_line_to(cr, x + d * r * 0.55, y);
            cairo_line_to(cr, x - d * r * 0.85, y + r * 0.65);
            line(cr, lineCol, r * 0.32);
            break;
        }
    }
}

// Only sad and angry eyes have brows. The two moods share one line and differ in which end is
// lifted.
void drawBrows(cairo_t* cr, double x, double y, double r, Eyes eyes, double side) {
    if (eyes != Eyes::Sad && eyes != Eyes::Angry) return;
    // side: +1 right eye, -1 left; inner end is towards x = 0.
    double inner = eyes == Eyes::Sad ? -r * 0.55 : r * 0.35;
    // Negative offsets go up. With r = 12 a sad brow has its inner end 28.2 above y and its outer
    // end 19.8 above, while an angry one has 17.4 inside and 27 outside.
    double outer = eyes == Eyes::Sad ? r * 0.15 : -r * 0.45;
    cairo_move_to(cr, x - side * r * 0.9, y - r * 1.8 + inner);
    cairo_line_to(cr, x + side * r * 0.9, y - r * 1.8 + outer);
    // keep the coordinates: inner brow end sits at x closer to the middle
    line(cr, ink(), r * 0.3);
}

void drawTear(cairo_t* cr, double x, double y, double s) {
    dropPath(cr, x, y, s, s * 1.5);
    shade(cr, hex(0x9ed8ff), kThinLine, 0.5, 0.15);
    gloss(cr, x - s * 0.15, y + s * 0.15, s * 0.15, s * 0.2, 0.9);
}

// Painted last, so the extras lie over the finished face. Eye and mouth extras follow fp, which
// for the panda already includes noseDown; the others use fixed places around the head. A non-zero
// variant shifts most of them to make the second frame of a mood.
void drawExtras(cairo_t* cr, const Look& look, const FacePoints& fp) {
    double ex = fp.eyeX, ey = fp.eyeY;
    if (look.tears || look.bigTears) {
        // bigTears wins when both flags are set. Plain tears give a single drop of size 11 under
        // the left eye; big ones use 16 and add a second drop on the right.
        double s = look.bigTears ? 16 : 11;
        double dy = look.variant ? 10 : 0;
        drawTear(cr, -ex - 4, ey + 26 + dy, s);
        // The second drop moves up by 5 when the first moves down by 10, so the two do not fall in
        // step.
        if (look.bigTears) drawTear(cr, ex + 4, ey + 30 - dy * 0.5, s * 0.9);
    }
    if (look.sweat) {
        dropPath(cr, 92, -60 + (look.variant ? 6 : 0), 16, 26);
        shade(cr, hex(0xbfe6ff), kThinLine, 0.5, 0.1);
    }
    if (look.flush) {
        for (double sgn : {-1.0, 1.0}) {
            for (int i = 0; i < 3; ++i) {
                // Three short strokes spaced 8 apart on each cheek. For the panda, eyeX = 40
                // centres them on x = 60, so the right cheek has them at 52, 60 and 68.
                double x = sgn * (ex + 20) + (i - 1) * 8;
                cairo_move_to(cr, x - 3, fp.mouthY - 18);
                cairo_line_to(cr, x + 3, fp.mouthY - 8);
                line(cr, hex(0xe0506a), 3, 0.8);
            }
        }
    }
    if (look.steam) {
        double ph = look.variant ? 1.0 : 0.0;
        cloud(cr, 118 + ph * 6, -92 - ph * 10, 18 + ph * 4, 0.95);
        cloud(cr, 140 + ph * 3, -125 - ph * 8, 12 + ph * 2, 0.85);
        // a little cross-shaped grumble mark
        double cx = -92, cy = -62;
        for (int k = 0; k < 4; ++k) {
            // The arms of the mark start on the diagonals, at 45 degrees and then every quarter
            // turn. All four are gathered into one path and stroked together after the loop.
            double a = k * M_PI / 2 + M_PI / 4;
            cairo_move_to(cr, cx + std::cos(a) * 4, cy + std::sin(a) * 4);
            cairo_curve_to(cr, cx + std::cos(a + 0.5) * 12, cy + std::sin(a + 0.5) * 12, cx + std::cos(a - 0.3) * 14,
                           cy + std::sin(a - 0.3) * 14, cx + std::cos(a) * 15, cy + std::sin(a) * 15);
        }
        line(cr, hex(0xe8465a), 5);
    }
    if (look.sparkles) {
        const double pts[][3] = {{-128, -40, 13}, {130, -70, 16}, {-112, 60, 9}, {125, 40, 10}};
        for (int i = 0; i < 4; ++i) {
            // Neighbouring sparkles alternate between large and small, and changing variant by one
            // swaps them, which makes them twinkle. The first is 13 * 1.1 = 14.3 in one frame and
            // 13 * 0.7 = 9.1 in the other.
            double s = pts[i][2] * ((i + look.variant) % 2 ? 0.7 : 1.1);
            // A sparkle 2 units larger in ink goes underneath and acts as the outline.
            sparkle(cr, pts[i][0], pts[i][1], s + 2, ink(), 0.6);
            sparkle(cr, pts[i][0], pts[i][1], s, pal::yellow());
        }
    }
    if (look.hearts) {
        heart(cr, look.variant ? -122 : -114, look.variant ? -70 : -58, 11, pal::pink());
        heart(cr, look.variant ? 124 : 118, look.variant ? -30 : -44, 9, hex(0xff6f91));
    }
    if (look.bubbles) {
        // The bubbles climb from the mouth towards the upper right, and the second phase lifts
        // each of them further by 6 to 14 units.
        double ph = look.variant ? 1 : 0;
        bubble(cr, 26 + ph * 8, fp.mouthY + 6 - ph * 14, 8 + ph * 2, 1.6);
        bubble(cr, 48 - ph * 4, fp.mouthY - 20 - ph * 12, 13, 1.6);
        bubble(cr, 70 + ph * 10, fp.mouthY - 52 - ph * 8, 10 + ph * 4, 1.6);
        bubble(cr, 96 - ph * 6, fp.mouthY - 84 - ph * 6, 15 - ph * 3, 1.6);
    }
    if (look.wind) {
        // Phase 2 slides the lines to the right and moves the middle one down while the outer two
        // go up, so the gusts seem to ripple.
        double ph = look.wind == 2 ? 14 : 0;
        for (int i = 0; i < 3; ++i) {
            double y = -40 + i * 34 + (i == 1 ? ph * 0.5 : -ph * 0.3);
            double x0 = -200 + ph, x1 = -128 + ph * 0.5;
            // The same curve is drawn twice: a wide faint ink stroke, then a narrower white one on
            // top that leaves a soft dark edge.
            cairo_move_to(cr, x0, y);
            cairo_curve_to(cr, x0 + 30, y - 12, x1 - 20, y + 12, x1, y);
            line(cr, ink(), 9, 0.35);
            cairo_move_to(cr, x0, y);
            cairo_curve_to(cr, x0 + 30, y - 12, x1 - 20, y + 12, x1, y);
            line(cr, Rgb{1, 1, 1}, 5);
        }
    }
}

void tuftLocks(cairo_t* cr) {
    // Three small natural locks on top of the head.
    const double locks[][3] = {{-20, -96, -0.5}, {2, -100, 0.05}, {22, -95, 0.55}};
    // Each entry holds the root position and a lean in radians. The lock is drawn upright in its
    // own frame, so the translation has to come before the rotation for it to tilt about its root.
    // With y downwards a negative angle leans left.
    for (auto& l : locks) {
        cairo_save(cr);
        cairo_translate(cr, l[0], l[1]);
        cairo_rotate(cr, l[2]);
        cairo_new_path(cr);
        cairo_move_to(cr, -10, 6);
        cairo_curve_to(cr, -14, -14, -6, -30, 4, -42);
        cairo_curve_to(cr, 2, -28, 10, -14, 10, 6);
        cairo_close_path(cr);
        shade(cr, pal::hairNatural(), kLine, 0.35, 0.2);
        cairo_move_to(cr, -4, -4);
        cairo_curve_to(cr, -5, -16, -2, -24, 2, -30);
        line(cr, Rgb{1, 1, 1}, 2.5, 0.45);
        cairo_restore(cr);
    }
}

// ----- panda -----

void pandaMouth(cairo_t* cr, Mouth mouth, double y) {
    switch (mouth) {
        case Mouth::Smile:
            cairo_move_to(cr, 0, y - 8);
            cairo_line_to(cr, 0, y - 2);
            // The two lobes meet at (0, y - 2), exactly where the short line from the nose ends,
            // so the three parts read as one stroke.
            cairo_move_to(cr, -13, y - 3);
            cairo_curve_to(cr, -11, y + 5, -2, y + 5, 0, y - 2);
            cairo_curve_to(cr, 2, y + 5, 11, y + 5, 13, y - 3);
            line(cr, ink(), 3.2);
            break;
        case Mouth::Grin:
            cairo_move_to(cr, -17, y - 4);
            cairo_curve_to(cr, -14, y + 20, 14, y + 20, 17, y - 4);
            cairo_close_path(cr);
            flat(cr, hex(0x8c2f45), kThinLine);
            cairo_save(cr);
            // The outline is built again as a clip for the tongue. The tongue reaches y + 21, but
            // the mouth is only about y + 14 deep, so without the clip it would hang out over the
            // chin.
            cairo_move_to(cr, -17, y - 4);
            cairo_curve_to(cr, -14, y + 20, 14, y + 20, 17, y - 4);
            cairo_close_path(cr);
            cairo_clip(cr);
            ellipsePath(cr, 0, y + 14, 10, 7);
            fillOnly(cr, hex(0xff8aa0));
            cairo_restore(cr);
            break;
        case Mouth::Frown:
            cairo_move_to(cr, -12, y + 6);
            cairo_curve_to(cr, -8, y - 4, 8, y - 4, 12, y + 6);
            line(cr, ink(), 3.4);
            break;
        case Mouth::Blow:
            ellipsePath(cr, 0, y + 2, 7, 8);
            flat(cr, hex(0x8c2f45), kThinLine);
            break;
        case Mouth::Wobbly:
            cairo_move_to(cr, -16, y + 2);
            cairo_curve_to(cr, -11, y - 6, -8, y - 6, -5, y + 1);
            cairo_curve_to(cr, -2, y + 7, 2, y + 7, 5, y + 1);
            cairo_curve_to(cr, 8, y - 6, 11, y - 6, 16, y + 2);
            line(cr, ink(), 3.4);
            break;
    }
}

// Called once with behindHead true and once with false. An arm is painted in the pass that matches
// its height, so each arm appears exactly once; with Wave the right arm goes in the first pass and
// the left in the second.
void drawPandaArms(cairo_t* cr, const Look& look, bool behindHead) {
    ArmPose l, r;
    armPoses(look.arms, l, r);
    for (int s = 0; s < 2; ++s) {
        double sgn = s == 0 ? -1 : 1;
        const ArmPose& p = s == 0 ? l : r;
        bool raised = p.hy < 90;
        if (raised != behindHead) continue;
        capsulePath(cr, sgn * p.sx, p.sy, sgn * p.hx, p.hy, 24, 20);
        shade(cr, pandaBlack(), kLine, 0.25, 0.2);
        // paw pad
        ellipsePath(cr, sgn * p.hx, p.hy, 8, 7);
        fillOnly(cr, hex(0x5e5666), 0.8);
    }
}

// The order of the layers does the masking: the body hides the shoulders of raised arms and the
// tops of the legs, and the head hides the inner part of the ears. Moving a step changes what is
// covered.
void drawPanda(cairo_t* cr, const Look& look) {
    bool sit = look.legs == Legs::Sit;
    // ground shadow
    softShadow(cr, 0, 206, 96, 14, 0.18);
    // raised arms behind the head
    drawPandaArms(cr, look, true);
    // legs
    for (double sgn : {-1.0, 1.0}) {
        if (sit) {
            ellipsePath(cr, sgn * 54, 186, 36, 24, sgn * 0.15);
        } else {
            ellipsePath(cr, sgn * 42, 186, 31, 21);
        }
        shade(cr, pandaBlack(), kLine, 0.25, 0.2);
    }
    // body
    if (sit)
        ellipsePath(cr, 0, 134, 86, 70);
    else
        ellipsePath(cr, 0, 138, 80, 68);
    shade(cr, pandaWhite(), kLine, 0.4, 0.2);
    // feet pads when sitting (soles face us)
    if (sit) {
        // The soles come after the body because they must stay visible where the body overlaps the
        // legs.
        for (double sgn : {-1.0, 1.0}) {
            ellipsePath(cr, sgn * 58, 192, 16, 12, sgn * 0.15);
            fillOnly(cr, hex(0xf2b9c5));
            for (int t = -1; t <= 1; ++t) {
                ellipsePath(cr, sgn * 58 + t * 10, 176, 4.5, 4);
                fillOnly(cr, hex(0xf2b9c5));
            }
        }
    }
    // belly patch
    ellipsePath(cr, 0, 146, 46, 36);
    fillOnly(cr, hex(0xffffff), 0.55);
    // arms in front
    drawPandaArms(cr, look, false);
    // ears
    for (double sgn : {-1.0, 1.0}) {
        cairo_arc(cr, sgn * 84, -66, 31, 0, 2 * M_PI);
        shade(cr, pandaBlack(), kLine, 0.25, 0.2);
        cairo_arc(cr, sgn * 82, -64, 15, 0, 2 * M_PI);
        fillOnly(cr, hex(0x6a6070));
    }
    // head
    headPath(cr);
    shade(cr, pandaWhite(), kLine, 0.45, 0.2);
    gloss(cr, -42, -52, 36, 18, 0.55, -0.45);
    if (look.tuft) tuftLocks(cr);
    FacePoints fp = facePoints(Pet::Panda);
    // facePoints knows nothing of this shift, so an overlay lined up through it has to add
    // noseDown itself. With noseDown = 5 the nose goes from 47 to 52 and the mouth from 62 to 70.
    // The cheeks follow the mouth.
    fp.noseY += look.noseDown;
    fp.mouthY += look.noseDown * 1.6;  // room for what hangs from the nose
    // eye patches
    for (double sgn : {-1.0, 1.0}) {
        // The centre at x = 40 repeats the panda's eyeX from facePoints as a literal, so moving
        // the eyes means moving the patches as well.
        ellipsePath(cr, sgn * 40, fp.eyeY + 2, 26, 33, sgn * -0.55);
        shade(cr, pandaBlack(), 0, 0.2, 0.1);
    }
    // cheeks
    double cheekR = look.mouth == Mouth::Blow ? 18 : 14;
    for (double sgn : {-1.0, 1.0}) {
        ellipsePath(cr, sgn * 70, fp.mouthY - 10, cheekR, cheekR * 0.62);
        fillOnly(cr, pal::blush(), look.flush ? 0.85 : 0.55);
    }
    for (double sgn : {-1.0, 1.0}) {
        drawEye(cr, sgn * fp.eyeX, fp.eyeY, 12, look.eyes, sgn, true, true);
        drawBrows(cr, sgn * fp.eyeX, fp.eyeY - 6, 12, look.eyes, sgn);
    }
    // nose
    cairo_new_path(cr);
    cairo_move_to(cr, -13, fp.noseY - 6);
    cairo_curve_to(cr, -13, fp.noseY - 10, 13, fp.noseY - 10, 13, fp.noseY - 6);
    cairo_curve_to(cr, 13, fp.noseY + 1, 4, fp.noseY + 8, 0, fp.noseY + 8);
    cairo_curve_to(cr, -4, fp.noseY + 8, -13, fp.noseY + 1, -13, fp.noseY - 6);
    cairo_close_path(cr);
    shade(cr, pandaBlack(), kThinLine, 0.3, 0.1);
    gloss(cr, -4, fp.noseY - 4, 5, 2.5, 0.8, 0);
    pandaMouth(cr, look.mouth, fp.mouthY);
    drawExtras(cr, look, fp);
}

// ----- penguin -----

void penguinMaskPaths(cairo_t* cr) {
    ellipsePath(cr, -36, 2, 47, 50);
    ellipsePath(cr, 36, 2, 47, 50);
    ellipsePath(cr, 0, 40, 78, 50);
}

// The open beak is built in layers: mouth, tongue and lower beak first, then the upper beak over
// their top edge. An open beak also has a shorter upper part, ending at y + 9 instead of y + 15,
// so that the mouth shows below it.
void penguinBeak(cairo_t* cr, Mouth mouth, const FacePoints& fp) {
    double y = fp.noseY;
    bool open = mouth == Mouth::Grin;
    if (open) {
        // lower beak dropped, mouth inside
        cairo_move_to(cr, -14, y + 2);
        cairo_curve_to(cr, -10, y + 22, 10, y + 22, 14, y + 2);
        cairo_close_path(cr);
        flat(cr, hex(0x8c2f45), kThinLine);
        ellipsePath(cr, 0, y + 13, 7, 4.5);
        fillOnly(cr, hex(0xff8aa0));
        cairo_move_to(cr, -15, y + 15);
        cairo_curve_to(cr, -8, y + 26, 8, y + 26, 15, y + 15);
        cairo_curve_to(cr, 8, y + 20, -8, y + 20, -15, y + 15);
        cairo_close_path(cr);
        shade(cr, beakOrange(), kThinLine);
    }
    // upper beak
    cairo_new_path(cr);
    cairo_move_to(cr, -19, y - 6);
    cairo_curve_to(cr, -19, y - 13, 19, y - 13, 19, y - 6);
    cairo_curve_to(cr, 18, y + 2, 6, y + (open ? 8 : 14), 0, y + (open ? 9 : 15));
    cairo_curve_to(cr, -6, y + (open ? 8 : 14), -18, y + 2, -19, y - 6);
    cairo_close_path(cr);
    shade(cr, beakOrange(), kThinLine, 0.45, 0.2);
    gloss(cr, -7, y - 6, 7, 3, 0.8, -0.1);
    double my = fp.mouthY;
    switch (mouth) {
        case Mouth::Smile:
            cairo_move_to(cr, -10, my - 4);
            cairo_curve_to(cr, -6, my + 3, 6, my + 3, 10, my - 4);
            line(cr, ink(), 3.2);
            break;
        case Mouth::Frown:
            cairo_move_to(cr, -11, my + 5);
            cairo_curve_to(cr, -7, my - 3, 7, my - 3, 11, my + 5);
            line(cr, ink(), 3.4);
            break;
        case Mouth::Blow:
            // The blowing mouth is placed from the beak position, not from mouthY, so it sits
            // right at the tip, which reaches y + 15.
            ellipsePath(cr, 0, y + 16, 6, 6.5);
            flat(cr, hex(0x8c2f45), kThinLine);
            break;
        case Mouth::Wobbly:
            cairo_move_to(cr, -15, my);
            cairo_curve_to(cr, -10, my - 7, -7, my - 7, -4, my);
            cairo_curve_to(cr, -1, my + 6, 3, my + 6, 5, my);
            cairo_curve_to(cr, 8, my - 7, 11, my - 7, 15, my);
            line(cr, ink(), 3.4);
            break;
        case Mouth::Grin: break;
    }
}

// Uses the same two passes and the same limit of 90 as the panda's arms. The test reads the pose
// before the offsets below are added, so both pets layer a given pose alike.
void drawPenguinFlippers(cairo_t* cr, const Look& look, bool behindHead) {
    ArmPose l, r;
    armPoses(look.arms, l, r);
    for (int s = 0; s < 2; ++s) {
        double sgn = s == 0 ? -1 : 1;
        const ArmPose& p = s == 0 ? l : r;
        bool raised = p.hy < 90;
        if (raised != behindHead) continue;
        // The shared poses are moved outwards because the penguin's body is wider, 94 against 80
        // for the standing panda.
        double sx = sgn * (p.sx + 18), sy = p.sy + 4;
        double hx = sgn * (p.hx + 12), hy = p.hy + 6;
        double a = std::atan2(hy - sy, hx - sx);
        // The flipper is drawn along the x axis of a frame turned towards the hand and runs 14
        // past it. For arms down the shoulder is at (80, 108) and the hand at (98, 156), so the
        // length is about 51.3 + 14 = 65.3.
        double len = std::hypot(hx - sx, hy - sy) + 14;
        cairo_save(cr);
        cairo_translate(cr, sx, sy);
        cairo_rotate(cr, a);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -18);
        cairo_curve_to(cr, len * 0.5, -22, len, -8, len, 0);
        cairo_curve_to(cr, len, 8, len * 0.5, 16, 0, 16);
        cairo_close_path(cr);
        shade(cr, penguinBlue(), kLine, 0.3, 0.25);
        cairo_restore(cr);
    }
}

void drawPenguin(cairo_t* cr, const Look& look) {
    bool sit = look.legs == Legs::Sit;
    softShadow(cr, 0, 208, 100, 14, 0.18);
    drawPenguinFlippers(cr, look, true);
    // body
    ellipsePath(cr, 0, 130, 94, 84);
    shade(cr, penguinBlue(), kLine, 0.3, 0.25);
    ellipsePath(cr, 0, 144, 66, 66);
    shade(cr, pal::white(), 0, 0.4, 0.18);
    // feet
    for (double sgn : {-1.0, 1.0}) {
        if (sit)
            ellipsePath(cr, sgn * 46, 206, 34, 16, sgn * 0.22);
        else
            ellipsePath(cr, sgn * 36, 210, 32, 13);
        shade(cr, beakOrange(), kLine);
        for (int t = -1; t <= 1; t += 2) {
            cairo_move_to(cr, sgn * (sit ? 46 : 36) + t * 10, sit ? 200 : 206);
            cairo_line_to(cr, sgn * (sit ? 46 : 36) + t * 12, sit ? 214 : 217);
            line(cr, darken(beakOrange(), 0.35), 2.5, 0.7);
        }
    }
    drawPenguinFlippers(cr, look, false);
    // head
    headPath(cr);
    shadeOnly(cr, penguinBlue(), 0.32, 0.25);
    cairo_save(cr);
    // The mask ellipses and their outline may run past the head, so they are clipped to it. The
    // head's own outline is stroked after the restore, since inside the clip its outer half would
    // be lost, and the mask would cover it if it came earlier.
    headPath(cr);
    cairo_clip(cr);
    unionShape(cr, penguinMaskPaths, pal::white(), 0.5, 0.16);
    cairo_restore(cr);
    headPath(cr);
    strokeInk(cr, kLine);
    gloss(cr, -50, -58, 30, 14, 0.35, -0.5);
    if (look.tuft) tuftLocks(cr);
    FacePoints fp = facePoints(Pet::Penguin);
    double cheekR = look.mouth == Mouth::Blow ? 18 : 14;
    for (double sgn : {-1.0, 1.0}) {
        ellipsePath(cr, sgn * 62, fp.noseY + 8, cheekR, cheekR * 0.62);
        fillOnly(cr, pal::blush(), look.flush ? 0.85 : 0.6);
    }
    for (double sgn : {-1.0, 1.0}) {
        drawEye(cr, sgn * fp.eyeX, fp.eyeY, 15, look.eyes, sgn, false, false);
        drawBrows(cr, sgn * fp.eyeX, fp.eyeY, 13, look.eyes, sgn);
    }
    penguinBeak(cr, look.mouth, fp);
    drawExtras(cr, look, fp);
}

}  // namespace

// Any value other than Panda gets the penguin's points. The fields are in the order eyeX, eyeY,
// noseX, noseY, mouthY.
FacePoints facePoints(Pet pet) {
    if (pet == Pet::Panda) return FacePoints{40, 20, 0, 47, 62};
    return FacePoints{37, 2, 0, 22, 44};
}

void drawPet(cairo_t* cr, Pet pet, const Look& look) {
    // The drawing routines change the line cap and set clips, and this pair keeps such state from
    // leaking to the caller.
    cairo_save(cr);
    if (pet == Pet::Panda)
        drawPanda(cr, look);
    else
        drawPenguin(cr, look);
    cairo_restore(cr);
}

// Only adds to the current path; filling or clipping is up to the caller. The ellipses overlap, so
// the union relies on cairo's default winding rule, and an even-odd fill would leave a hole at the
// neck. Ears and limbs are not included, and legs matters only for the panda.
void petSilhouette(cairo_t* cr, Pet pet, Legs legs) {
    headPath(cr);
    if (pet == Pet::Panda) {
        if (legs == Legs::Sit)
            ellipsePath(cr, 0, 134, 86, 70);
        else
            ellipsePath(cr, 0, 138, 80, 68);
    } else {
        ellipsePath(cr, 0, 130, 94, 84);
    }
}

}  // namespace art
