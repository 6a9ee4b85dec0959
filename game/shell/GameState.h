// The game state shared by all screens. It lives for the whole process, starts from the
// values below each time the process starts, and is never saved.
#pragma once

#include <cstdint>

inline constexpr int kHairStrandCount = 95;

extern int32_t sound_On_Off;              // 1 = sound on, 0 = off (initially 1)
extern int32_t Level_Maintain;            // 1 = the hair arrays carry a hairdo from a salon (initially 0)
extern int32_t Character_HairStyle[kHairStrandCount];  // per strand: 0 straight, 1 curly
extern int32_t Character_HairColor[kHairStrandCount];  // per strand: 0 natural, 1-18 colour
extern float Character_HairRotate[kHairStrandCount];   // per strand: rotation in degrees
extern float Character_HairScaleX[kHairStrandCount];   // per strand: x scale
extern float Character_HairScaleY[kHairStrandCount];   // per strand: y scale
extern int32_t cat_dressup_background;    // chosen background number (initially 1)
extern int32_t cat_dressup_dress;         // chosen dress, 0 = none
extern int32_t cat_dressup_sunglass;      // chosen sunglasses, 0 = none
extern int32_t cat_dressup_toy;           // chosen toy, 0 = none
extern int32_t cat_dressup_scaf;          // chosen scarf, 0 = none
extern int32_t cat_dressup_shoes;         // shoes number; only ever reset to 0
extern float ScalePixels;                 // last view-scale value from the Java side (initially 100)
extern int32_t deviceCheck;               // device-class selector; never changed (0)

namespace quimbletoft {
// Puts every shared variable back to its start value (tests, and a fresh start).
void resetGameState();
}  // namespace quimbletoft
