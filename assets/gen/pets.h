// The two pets, drawn in one shared coordinate frame: the head's centre at (0, 0), head radii
// 105 x 97, feet near y = 208 (y downwards). Callers translate and scale the frame so that
// the head lands where the screens expect it.
#pragma once

#include "art.h"

namespace art {

enum class Pet { Panda, Penguin };
enum class Eyes { Open, Blink, Happy, Sad, Squeeze, Angry };
enum class Mouth { Smile, Grin, Frown, Blow, Wobbly };
enum class Arms { Down, Up, Wave, Cheer, Hug, Fists };
enum class Legs { Stand, Sit };

struct Look {
    Eyes eyes = Eyes::Open;
    Mouth mouth = Mouth::Smile;
    Arms arms = Arms::Down;
    Legs legs = Legs::Stand;
    bool tears = false;
    bool bigTears = false;
    bool sweat = false;
    bool steam = false;
    bool sparkles = false;
    bool hearts = false;
    bool bubbles = false;
    int wind = 0;  // 0 none, 1 or 2: two phases of wind lines
    bool flush = false;
    bool tuft = false;  // a small natural tuft on top (menu pictures)
    int variant = 0;    // shifts the extras between the two frames of a mood
    // Moves the panda's nose and (a little more) its mouth down by this many units.
    double noseDown = 0;
};

void drawPet(cairo_t* cr, Pet pet, const Look& look);
// The outline of head and body as one path (sub-paths that fill as a union).
void petSilhouette(cairo_t* cr, Pet pet, Legs legs);

// Canonical face points, used to line up overlays.
struct FacePoints {
    double eyeX, eyeY;    // right eye (left eye mirrored)
    double noseX, noseY;  // nose or beak centre
    double mouthY;
};
FacePoints facePoints(Pet pet);

}  // namespace art
