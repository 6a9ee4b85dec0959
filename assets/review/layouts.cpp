// Composes each of the nine screens from the positions the screens use, so that the
// alignment of the pictures can be judged before the screens exist.
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "bath/BathProfile.h"
#include "dressup/DressUpProfile.h"
#include "review.h"

namespace review {

namespace {

// The brace lists below fill these fields by position, so their order must stay as it is. A list
// may stop early: {"back.png", 910, 690, 0.8, 1} sets both scales and leaves anchor, rotation and
// opacity at their defaults.
struct Place {
    std::string picture;
    double x, y;                // design units, origin bottom left
    double sx = 1, sy = 1;      // scale
    // Fraction of the picture, counted from its bottom left, that lands on x, y. Scaling and
    // rotation also act about this point.
    double ax = 0.5, ay = 0.5;  // anchor
    double rotation = 0;        // degrees, clockwise
    double opacity = 1;
    bool outline = false;  // draw the picture's box instead (invisible probes)
};

using Screen = std::vector<Place>;

// Centre of the 1024x768 screen. item() takes offsets from here, while a plain Place takes
// absolute positions.
const double kMenuX = 512, kMenuY = 384;

Place item(const std::string& pic, double dx, double dy, double sx = 1, double sy = 1) {
    return Place{pic, kMenuX + dx, kMenuY + dy, sx, sy};
}

// The 95 hair roots, in strand order.
const double kRoots[95][2] = {
    {355, 377}, {355, 394}, {356, 410}, {359, 425}, {361, 441}, {370, 453}, {379, 467}, {387, 481}, {400, 493},
    {414, 505}, {428, 517}, {445, 525}, {466, 529}, {484, 531}, {502, 533}, {523, 534}, {541, 532}, {559, 527},
    {576, 523}, {592, 515}, {607, 506}, {622, 491}, {634, 476}, {643, 459}, {652, 441}, {660, 424}, {665, 407},
    {670, 389}, {674, 372}, {368, 392}, {369, 409}, {371, 423}, {372, 436}, {378, 449}, {387, 463}, {395, 476},
    {405, 488}, {418, 499}, {431, 509}, {444, 517}, {459, 522}, {476, 524}, {492, 524}, {509, 526}, {524, 525},
    {541, 524}, {557, 517}, {572, 512}, {587, 506}, {600, 497}, {613, 487}, {623, 472}, {633, 455}, {643, 438},
    {648, 422}, {650, 406}, {658, 390}, {387, 436}, {395, 449}, {405, 461}, {414, 472}, {425, 483}, {439, 493},
    {454, 501}, {469, 505}, {484, 508}, {500, 507}, {516, 506}, {530, 505}, {548, 502}, {560, 493}, {574, 489},
    {586, 482}, {598, 473}, {608, 462}, {620, 450}, {438, 474}, {451, 484}, {468, 488}, {483, 489}, {500, 490},
    {514, 489}, {533, 484}, {547, 480}, {565, 473}, {579, 467}, {441, 506}, {460, 511}, {481, 515}, {501, 516},
    {519, 514}, {538, 510}, {562, 504}, {581, 496}, {607, 480}};

// Strands in the order the screens add them: 86..94 first, then 0..85. Stubs, then locks.
// A few strands get a style and colour so that every kind of picture can be seen on its root.
void addHair(Screen& s, bool styled) {
    // Stubs vary only by colour; curly matters just for long locks. Without styling every strand
    // uses colour 2 and straight hair.
    auto pictureOf = [&](int i, bool longLock) {
        int colour = 2, curly = 0;
        if (styled) {
            // Stays within 1..18. Since 7 and 18 share no factor, 18 strands in a row get 18
            // different colours: strand 1 gets 8, strand 2 gets 15, strand 3 gets 4.
            colour = 1 + (i * 7) % 18;
            curly = (i % 3 == 0);
        }
        char buf[64];
        if (!longLock)
            std::snprintf(buf, sizeof buf, "Short_Hair%d_ipad.png", colour);
        else if (curly)
            std::snprintf(buf, sizeof buf, "Character_CurlyHair%d_ipad.png", colour);
        else
            std::snprintf(buf, sizeof buf, "Character_Hair%d_ipad.png", colour);
        return std::string(buf);
    };
    std::vector<int> order;
    // compose paints in list order, so this order decides which strands cover others: 85 ends on
    // top of its group and 86 at the bottom.
    for (int i = 86; i <= 94; ++i) order.push_back(i);
    for (int i = 0; i <= 85; ++i) order.push_back(i);
    // A full pass of stubs comes before the first lock, so no stub can cover a lock.
    for (int i : order) s.push_back(Place{pictureOf(i, false), kRoots[i][0], kRoots[i][1]});
    for (int i : order) {
        Place p{pictureOf(i, true), kRoots[i][0], kRoots[i][1]};
        // Puts the bottom edge of the lock on its root, so the picture extends upward from there
        // and the scale and rotation below leave the root in place.
        p.ay = 0;
        if (styled) {
            // Lengths step from 0.4 to 1.2 and repeat every nine strands; strand 10 gets 0.4 + 0.1
            // * 1 = 0.5.
            p.sy = 0.4 + 0.1 * (i % 9);
            // Only strands 0..28 lean, outward from the middle of the screen: root 14 at x 502
            // turns 35 degrees to the left, root 15 at x 523 turns 35 to the right.
            p.rotation = (i < 29) ? (kRoots[i][0] < 512 ? -35.0 : 35.0) : 0.0;
        }
        s.push_back(p);
    }
}

Screen splash() { return {{"splash_tulvarex_landscape.png", 512, 384}, {"play_portrait.png", 538, 203}}; }

Screen mainMenu() {
    // Two of the leaves have their centres at y 1232 and 1326, above the top edge at 768.
    Screen s = {{"BG.png", 512, 384},   {"panda1.png", 327, 440}, {"penguin1.png", 710, 420}, {"start.png", 518, 350},
                {"leaf.png", 124, 683}, {"leaf.png", 439, 1232},  {"leaf.png", 986, 740},     {"leaf.png", 604, 1326}};
    // settings panel, closed: sound and share hidden under the settings button
    for (const char* b : {"soundon.png", "share.png", "setting.png"}) s.push_back(Place{b, 80, 160, 0.8, 1});
    // and the open position of the two buttons, faint, to judge the spacing
    s.push_back(Place{"soundon.png", 80 + 1 * (80 + 15), 160, 0.8, 1, 0.5, 0.5, 0, 0.45});
    // One step is 80 + 15 = 95, which puts sound at 175 and share at 270. Anchor and rotation are
    // spelled out only to reach the opacity field.
    s.push_back(Place{"share.png", 80 + 2 * (80 + 15), 160, 0.8, 1, 0.5, 0.5, 0, 0.45});
    return s;
}

Screen petSelection() {
    return {{"BG_level.png", 512, 384},     {"panda1.png", 327, 440}, {"penguin1.png", 710, 420},
            {"back.png", 910, 690, 0.8, 1}, {"leaf.png", 124, 683},   {"leaf.png", 439, 832},
            {"leaf.png", 986, 740},         {"leaf.png", 580, 1026}};
}

// The bath's places come from the game's own profiles.
Screen bath(bool panda) {
    const quimbletoft::BathProfile& p = panda ? quimbletoft::kPandaBath : quimbletoft::kPenguinBath;
    // The profile holds two kinds of position. at() takes absolute ones, button() takes offsets
    // from the screen centre; swapping them would shift a picture by 512, 384.
    auto at = [](const char* picture, engine::Vec2 v) { return Place{picture, v.x, v.y}; };
    auto button = [](const char* picture, engine::Vec2 v, double sx = 1) { return item(picture, v.x, v.y, sx, 1); };
    Screen s;
    s.push_back({"BathroomBg.png", 512, 384});
    // z 1: cream mask (under the pet), then the pet and overlays at rest (z 2), hair (z 4)
    s.push_back(at(p.petPicture, p.petAt));
    s.push_back(at(p.dirtPicture, p.dirtAt));
    s.push_back(at(p.pimplePicture, p.pimpleAt));
    s.push_back(at("santa_Dry_Hair_bath_ipad.png", p.hairOverlayAt));
    // z 5: menu and valve
    s.push_back(item("level.png", -455, 320, 0.8, 1));
    s.push_back(item("hairsaloon.png", 340, 320, 0.8, 1));
    s.push_back(item("Dressup.png", 455, 320, 0.8, 1));
    s.push_back(item("Shower.png", -470, 150));
    s.push_back(button("Shampoo.png", p.shampooItemAt));
    s.push_back(button("Towel.png", p.towelItemAt));
    s.push_back(button("cream1.png", p.cream1ItemAt));
    s.push_back(button("cream2.png", p.cream2ItemAt));
    s.push_back(button("papernapkin.png", p.tissueItemAt));
    s.push_back({"valv_bath_ipad.png", 160, 481});
    // z 7: the bottle where Shampoo puts it; z 10: drop and tissue where Tissue sends them,
    // bubbles, foam, spray (shown faint)
    s.push_back({"shampoobotle_bath_ipad.png", 150, 334});
    Place drop = at("Noisdrop_bath_ipad.png", p.noseDropTarget);
    drop.sx = drop.sy = 0.5;
    s.push_back(drop);
    s.push_back(at("tissue_move_bath_ipad.png", p.tissueTarget));
    s.push_back({"bubble_bath_ipad.png", 245, 250});
    s.push_back({"bubble_bath_ipad.png", 850, 330});
    // The position table counts from 0 but the picture names count from 1, hence k + 1.
    for (int k = 0; k < quimbletoft::kFoamPatchCount; ++k) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "shampoo_anim%d_bath_ipad.png", k + 1);
        const engine::Vec2 v = quimbletoft::kFoamPatchAt[k];
        s.push_back(Place{buf, v.x, v.y, 1, 1, 0.5, 0.5, 0, 0.85});
    }
    s.push_back(Place{"Shower_Animation1_ipad.png", 593, 450, 1, 1, 0.5, 0.5, 0, 0.9});
    return s;
}

Screen salon(bool panda) {
    Screen s;
    s.push_back({"Hair-Cut-Bg.png", 512, 384});
    s.push_back(item("level.png", panda ? -300 : -460, 330, panda ? 0.8 : 1, 1));
    s.push_back(item("bathroom.png", 330, 330, panda ? 0.8 : 1, 1));
    s.push_back(item("Dressup.png", 220, 330, panda ? 0.8 : 1, 1));
    s.push_back({"comb_ipad.png", 86, 630});
    s.push_back({"blowdryer_ipad.png", 71, 540});
    s.push_back({"sciccer_ipad.png", 86, 414});
    s.push_back({"hairoil_ipad.png", 81, 300});
    s.push_back({"roller_ipad.png", 86, 180});
    s.push_back({"stright_ipad.png", 86, 93});
    // Five rows of three, filled from left to right and top to bottom. Colour 8 has index 7, so
    // column 7 % 3 = 1 and row 7 / 3 = 2 place it at 950, 425.
    const double xs[3] = {900, 950, 1000}, ys[5] = {655, 540, 425, 308, 191};
    for (int k = 1; k <= 15; ++k) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "Color%d_ipad.png", k);
        s.push_back({buf, xs[(k - 1) % 3], ys[(k - 1) / 3]});
    }
    // the pet and the strands share z 6: pet first, then stubs, then locks
    s.push_back(
        {panda ? "panda_play_normal1.png" : "penguin_play_normal1.png", panda ? 500.0 : 505.0, panda ? 200.0 : 240.0});
    // Only the penguin's salon shows the mixed styles and lengths; the panda's shows plain hair.
    addHair(s, !panda);
    // the invisible head area, as an outline
    Place head{"Cat_Head_Crop.png", 512, 459};
    // The picture is still loaded, because its size gives the box, so a missing file counts as a
    // failure here too.
    head.outline = true;
    s.push_back(head);
    return s;
}

// A numbered picture name of the dress-up profiles: the pattern with its "%d" replaced by n.
std::string numbered(const char* pattern, int n) {
    // The pattern must contain "%d". Without it find returns npos and replace throws
    // std::out_of_range. Only the first "%d" is replaced.
    std::string name(pattern);
    name.replace(name.find("%d"), 2, std::to_string(n));
    return name;
}

Screen dressUp(bool panda) {
    const quimbletoft::DressUpProfile& room = panda ? quimbletoft::kPandaDressUp : quimbletoft::kPenguinDressUp;
    Screen s;
    s.push_back({panda ? "dress-Bg1.png" : "background_9.png", 512, 384});
    s.push_back(item("level.png", -450, 330, room.homeItemScaleX, 1));
    s.push_back(item("hairsaloon.png", 450, 330, 0.8, 1));
    s.push_back(item("bathroom.png", 320, 330, 0.8, 1));
    for (double y : {530.0, 380.0, 230.0}) s.push_back({"dressup_btn_ipad.png", 102, y});
    s.push_back(item("dressup_hat_ipad.png", -430, 210));
    s.push_back(item("dressup_sunglass_ipad.png", -430, 40));
    s.push_back(item("dressup_scarf_ipad.png", -430, -100));
    s.push_back({"dressup_menu_next_ipad.png", 137, 150});
    // An opacity of 100 on a 0..255 scale, about 0.39.
    s.push_back(Place{"dressup_menu_previous_ipad.png", 47, 150, 1, 1, 0.5, 0.5, 0, 100.0 / 255});
    s.push_back({"dressup_pannel_ipad.png", 948, 370});
    // hat page 1: item 0 in the first slot is invisible
    const quimbletoft::PanelPage& hats = room.hatPages.page[0];
    // slots counts the skipped first slot as well, so slot 1 shows item firstItem + 1 at height
    // y[1].
    for (int slot = 1; slot < hats.slots; ++slot)
        s.push_back({numbered(room.hatThumbnail, hats.firstItem + slot), 955, hats.y[static_cast<size_t>(slot)]});
    s.push_back({"dressup_down_ipad.png", 945, 130});
    s.push_back({"dressup_base_ipad.png", 512, 54});
    // From here the order is pet, hair, then worn things, so dress, glasses, toy, scarf and hat
    // are painted over the hair, with the hat last.
    s.push_back({room.petPicture, room.petPosition.x, room.petPosition.y});
    addHair(s, false);
    s.push_back({"dress0_character_ipad.png", quimbletoft::kDressPosition.x, quimbletoft::kDressPosition.y});
    s.push_back({numbered(room.glassesWorn, 1), room.glassesPosition.x, room.glassesPosition.y});
    s.push_back({"toy2_character_ipad.png", quimbletoft::kToyPosition.x, quimbletoft::kToyPosition.y});
    s.push_back({numbered(room.scarfWorn, 3), room.scarfPosition.x, room.scarfPosition.y});
    s.push_back({numbered(room.hatWorn, 1), room.hatPosition.x, room.hatPosition.y});
    return s;
}

// Paints the places in list order, later ones on top, and writes the PNG. A missing picture is
// reported and skipped; the rest is still drawn and written, but the result is false.
bool compose(const std::string& folder, const Screen& screen, const std::string& out) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 768);
    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_paint(cr);
    std::map<std::string, cairo_surface_t*> cache;
    bool ok = true;
    for (const Place& p : screen) {
        auto it = cache.find(p.picture);
        // Each name is loaded once, however many strands use it. A failed load is kept as null, so
        // it is not tried again, though the message appears for every place that uses it. The
        // cache owns the surfaces until the loop is done.
        if (it == cache.end()) it = cache.emplace(p.picture, loadPicture(folder, p.picture)).first;
        cairo_surface_t* pic = it->second;
        if (!pic) {
            std::fprintf(stderr, "missing picture %s\n", p.picture.c_str());
            ok = false;
            continue;
        }
        double w = cairo_image_surface_get_width(pic), h = cairo_image_surface_get_height(pic);
        cairo_save(cr);
        // Design y runs up and cairo's y runs down, so y 203 becomes 565. Cairo applies these
        // calls to the picture in reverse: anchor shift, scale, rotation, then the move to x, y.
        // Reordering them would make pictures turn or stretch about the wrong point.
        cairo_translate(cr, p.x, 768 - p.y);
        // With y running down, a positive angle turns clockwise on screen, as Place promises.
        cairo_rotate(cr, p.rotation * M_PI / 180);
        cairo_scale(cr, p.sx, p.sy);
        // Picture rows count from the top, hence 1 - ay. With ay 0 the picture moves up by its
        // full height and its bottom edge sits on the point; with 0.5 it is centred.
        cairo_translate(cr, -p.ax * w, -(1 - p.ay) * h);
        if (p.outline) {
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_set_source_rgba(cr, 1, 0.2, 0.4, 0.9);
            double dash[] = {8, 6};
            cairo_set_dash(cr, dash, 2, 0);
            // Width and dashes are measured under the scale set above, so a scaled outline would
            // get a scaled line.
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        } else {
            cairo_set_source_surface(cr, pic, 0, 0);
            cairo_paint_with_alpha(cr, p.opacity);
        }
        cairo_restore(cr);
    }
    // Failed loads are in the cache as null and have nothing to release.
    for (auto& [name, pic] : cache)
        if (pic) cairo_surface_destroy(pic);
    cairo_destroy(cr);
    // The write stands left of && so that it runs even when ok is already false.
    ok = cairo_surface_write_to_png(target, out.c_str()) == CAIRO_STATUS_SUCCESS && ok;
    cairo_surface_destroy(target);
    return ok;
}

}  // namespace

// outFolder must already exist, since writing a PNG does not create folders. Returns true only if
// all screens were composed without a missing picture or a failed write.
bool layoutPreviews(const std::string& folder, const std::string& outFolder) {
    // The name becomes part of the output file name. The flag selects the panda, so the Dog
    // screens and santa_female show the penguin and the Cat screens the panda.
    const std::vector<std::pair<std::string, Screen>> screens = {
        {"SplashActivity", splash()},          {"HelloWorld", mainMenu()},
        {"level_sel", petSelection()},         {"Level3_Dog_Bath", bath(false)},
        {"Level4_Cat_Bath", bath(true)},       {"santa_female", salon(false)},
        {"Level4_Cat_HairCut", salon(true)},   {"Level3_Dog_DressUp", dressUp(false)},
        {"Level4_Cat_DressUp", dressUp(true)},
    };
    bool ok = true;
    // compose comes before && ok, so one failed screen does not stop the ones after it.
    for (auto& [name, screen] : screens) ok = compose(folder, screen, outFolder + "/layout_" + name + ".png") && ok;
    return ok;
}

}  // namespace review
