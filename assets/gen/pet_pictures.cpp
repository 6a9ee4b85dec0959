// Every picture of a whole pet: menu faces, bath moods and the salon / dress-up moods.
#include "catalog.h"
#include "layout.h"
#include "pets.h"

namespace art {

namespace {

void add(Catalog& c, const std::string& name, int w, int h, Pet pet, const Look& look, double hx, double hy,
         double scale) {
    c.push_back({name, w, h, [=](cairo_t* cr) {
                     cairo_translate(cr, hx, hy);
                     cairo_scale(cr, scale, scale);
                     drawPet(cr, pet, look);
                 }});
}

// Every bath frame keeps one outline (arms down, nothing drawn beside the pet): the bath's
// canvas holds a snapshot of the pet, of whichever frame was showing, under the live one, so
// anything a frame drew outside that outline would stay on screen beside a later mood.
Look bathLook(int mood, int frame) {
    Look l;
    l.legs = Legs::Stand;
    l.variant = frame;
    l.arms = Arms::Down;
    switch (mood) {
        case 0:  // normal
            l.eyes = frame ? Eyes::Blink : Eyes::Open;
            break;
        case 1:  // happy
            l.eyes = frame ? Eyes::Happy : Eyes::Open;
            l.mouth = Mouth::Grin;
            break;
        case 2:  // sad
            l.eyes = Eyes::Sad;
            l.mouth = Mouth::Frown;
            l.tears = true;
            l.bigTears = frame == 1;
            break;
        case 3:  // blowing soap bubbles
            l.eyes = frame ? Eyes::Squeeze : Eyes::Blink;
            l.mouth = Mouth::Blow;
            l.bubbles = true;
            break;
    }
    return l;
}

Look playLook(int mood, int frame) {
    Look l;
    l.legs = Legs::Sit;
    l.variant = frame;
    switch (mood) {
        case 0:
            l.eyes = frame ? Eyes::Blink : Eyes::Open;
            l.arms = Arms::Down;
            break;
        case 1:
            l.eyes = Eyes::Happy;
            l.mouth = Mouth::Grin;
            l.arms = frame ? Arms::Cheer : Arms::Hug;
            l.sparkles = true;
            l.hearts = frame == 0;
            break;
        case 2:
            l.eyes = Eyes::Sad;
            l.mouth = Mouth::Frown;
            l.arms = Arms::Hug;
            l.tears = true;
            l.bigTears = frame == 1;
            break;
        case 3:  // the dryer's wind
            l.eyes = frame ? Eyes::Squeeze : Eyes::Blink;
            l.mouth = Mouth::Blow;
            l.arms = Arms::Fists;
            l.wind = frame + 1;
            break;
        case 4:  // weird / grumpy after a short cut
            l.eyes = Eyes::Angry;
            l.mouth = Mouth::Wobbly;
            l.arms = Arms::Fists;
            l.steam = true;
            l.flush = frame == 1;
            l.variant = frame;
            break;
    }
    return l;
}

}  // namespace

void addPets(Catalog& c) {
    // Menu and pet-selection faces: the "2" picture blinks.
    for (int f = 1; f <= 2; ++f) {
        Look l;
        l.tuft = true;
        l.arms = Arms::Wave;
        l.eyes = f == 1 ? Eyes::Open : Eyes::Happy;
        l.mouth = f == 1 ? Mouth::Smile : Mouth::Grin;
        add(c, fmt("panda%d.png", f), geo::kMenuPetW, geo::kMenuPetH, Pet::Panda, l, geo::kMenuPetW / 2.0,
            geo::kMenuHeadY, geo::kMenuScale);
        add(c, fmt("penguin%d.png", f), geo::kMenuPetW, geo::kMenuPetH, Pet::Penguin, l, geo::kMenuPetW / 2.0,
            geo::kMenuHeadY, geo::kMenuScale);
    }
    // Bath moods.
    const char* pandaBath[4] = {"panda_normal%d.png", "panda_happy%d.png", "panda_sad%d.png", "pandablow%d.png"};
    const char* penguinBath[4] = {"penguin_bath_normal%d.png", "penguin_happy_bath%d.png", "penguin_bath_sad%d.png",
                                  "penguin_bath_blow%d.png"};
    for (int m = 0; m < 4; ++m) {
        for (int f = 0; f < 2; ++f) {
            Look l = bathLook(m, f);
            geo::Pt ph = geo::bathPandaHeadInPicture();
            geo::Pt gh = geo::bathPenguinHeadInPicture();
            Look panda = l;
            panda.noseDown = geo::kBathPandaNoseDown;
            add(c, fmt(pandaBath[m], f + 1), geo::kBathPetW, geo::kBathPetH, Pet::Panda, panda, ph.x, ph.y,
                geo::kBathScale);
            add(c, fmt(penguinBath[m], f + 1), geo::kBathPetW, geo::kBathPetH, Pet::Penguin, l, gh.x, gh.y,
                geo::kBathScale);
        }
    }
    // Salon and dress-up moods.
    const char* moods[5] = {"normal", "happy", "sad", "blow", "anger"};
    for (int m = 0; m < 5; ++m) {
        for (int f = 0; f < 2; ++f) {
            Look l = playLook(m, f);
            std::string pn = std::string("panda_play_") + moods[m] + std::to_string(f + 1) + ".png";
            std::string gn = std::string("penguin_play_") + moods[m] + std::to_string(f + 1) + ".png";
            geo::Pt ph = geo::playPandaHeadInPicture();
            geo::Pt gh = geo::playPenguinHeadInPicture();
            add(c, pn, geo::kPlayPandaW, geo::kPlayPandaH, Pet::Panda, l, ph.x, ph.y, geo::kPlayScale);
            add(c, gn, geo::kPlayPenguinW, geo::kPlayPenguinH, Pet::Penguin, l, gh.x, gh.y, geo::kPlayScale);
        }
    }
}

}  // namespace art
