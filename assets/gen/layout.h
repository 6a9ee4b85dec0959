// Where things sit on the game's screens (design units, origin bottom left, y up) and the
// picture sizes that follow from them. Pictures are centred on their sprite's position.
#pragma once

namespace art::geo {

struct Pt {
    double x, y;
};

// A screen point as a pixel of a picture of size w x h centred on screen point (cx, cy).
constexpr Pt toPicture(double sx, double sy, double cx, double cy, double w, double h) {
    return Pt{sx - cx + w / 2, cy + h / 2 - sy};
}

// Menu and pet-selection pets ("panda1.png" at (327, 440), "penguin1.png" at (710, 420)).
inline constexpr int kMenuPetW = 290, kMenuPetH = 375;
inline constexpr double kMenuScale = 1.0, kMenuHeadY = 150;

// Bath: pet sprites and where their heads are.
inline constexpr int kBathPetW = 520, kBathPetH = 680;
inline constexpr double kBathScale = 1.85;
inline constexpr Pt kBathPandaPos{592, 405}, kBathPenguinPos{592, 400};
inline constexpr Pt kBathPandaHead{598, 470}, kBathPenguinHead{598, 485};
// The bath panda's nose drop hangs at (605, 345), 28 units tall at its grown half size, just
// under the head's centre: the bath pictures draw the panda's nose this much lower (pet units)
// so that the drop hangs from its tip, above the mouth.
inline constexpr double kBathPandaNoseDown = 10;
constexpr Pt bathPandaHeadInPicture() {
    return toPicture(kBathPandaHead.x, kBathPandaHead.y, kBathPandaPos.x, kBathPandaPos.y, kBathPetW, kBathPetH);
}
constexpr Pt bathPenguinHeadInPicture() {
    return toPicture(kBathPenguinHead.x, kBathPenguinHead.y, kBathPenguinPos.x, kBathPenguinPos.y, kBathPetW,
                     kBathPetH);
}

// Salon and dress-up: the head sits under the 95 hair roots.
inline constexpr double kPlayScale = 1.8;
inline constexpr int kPlayPandaW = 460, kPlayPandaH = 720;
inline constexpr int kPlayPenguinW = 440, kPlayPenguinH = 620;
inline constexpr Pt kPlayPandaPos{500, 200};  // salon and dress-up
inline constexpr Pt kPlayPandaHead{514, 372};
inline constexpr Pt kSalonPenguinPos{505, 240};
inline constexpr Pt kSalonPenguinHead{509, 365};
inline constexpr Pt kDressPenguinPos{515, 270};
inline constexpr Pt kDressPenguinHead{519, 395};  // same picture, 10 right and 30 up
constexpr Pt playPandaHeadInPicture() {
    return toPicture(kPlayPandaHead.x, kPlayPandaHead.y, kPlayPandaPos.x, kPlayPandaPos.y, kPlayPandaW, kPlayPandaH);
}
constexpr Pt playPenguinHeadInPicture() {
    return toPicture(kSalonPenguinHead.x, kSalonPenguinHead.y, kSalonPenguinPos.x, kSalonPenguinPos.y, kPlayPenguinW,
                     kPlayPenguinH);
}

// Hair strands: the long lock is anchored at its bottom centre on the root.
inline constexpr int kStrandW = 56, kStrandH = 232;
inline constexpr int kShortW = 40, kShortH = 40;

}  // namespace art::geo
