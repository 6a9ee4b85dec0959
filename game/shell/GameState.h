// The game state shared by all screens. It lives for the whole process, starts from the
// values below each time the process starts, and is never saved.
//
// Every variable is declared once, in the table below: the table defines it, puts it back
// to its start value and describes it for dumps, so a new variable cannot be forgotten in
// one of those places.
#pragma once

#include <cstdint>

#include <engine/state.h>

#include "model/Hair.h"

inline constexpr int kHairStrandCount = 95;

// SCALAR(type, name, start value) and ARRAY(type, name, count, start value of every entry).
#define QUIMBLETOFT_SHARED_STATE(SCALAR, ARRAY)                                                               \
    SCALAR(int32_t, sound_On_Off, 1)                           /* 1 = sound on, 0 = off */                    \
    SCALAR(int32_t, Level_Maintain, 0)                         /* 1 = the hair arrays carry a salon hairdo */ \
    ARRAY(int32_t, Character_HairStyle, kHairStrandCount, 0)   /* per strand: 0 straight, 1 curly */          \
    ARRAY(int32_t, Character_HairColor, kHairStrandCount, 0)   /* per strand: 0 natural, 1-18 */              \
    ARRAY(float, Character_HairRotate, kHairStrandCount, 0.0f) /* per strand: degrees */                      \
    ARRAY(float, Character_HairScaleX, kHairStrandCount, 0.0f)                                                \
    ARRAY(float, Character_HairScaleY, kHairStrandCount, 0.0f)                                                \
    SCALAR(int32_t, cat_dressup_background, 1) /* chosen background number */                                 \
    SCALAR(int32_t, cat_dressup_dress, 0)      /* chosen dress, 0 = none */                                   \
    SCALAR(int32_t, cat_dressup_sunglass, 0)   /* chosen sunglasses, 0 = none */                              \
    SCALAR(int32_t, cat_dressup_toy, 0)        /* chosen toy, 0 = none */                                     \
    SCALAR(int32_t, cat_dressup_scaf, 0)       /* chosen scarf, 0 = none */                                   \
    SCALAR(int32_t, cat_dressup_hat, 0)        /* hat worn, 0 = none */                                       \
    SCALAR(int32_t, cat_dressup_shoes, 0)      /* only ever reset to 0 */                                     \
    SCALAR(float, ScalePixels, 100.0f)         /* last view-scale value from the Java side */                 \
    SCALAR(int32_t, deviceCheck, 0)            /* device-class selector; never changed */

#define QUIMBLETOFT_DECLARE_SCALAR(type, name, start) extern type name;
#define QUIMBLETOFT_DECLARE_ARRAY(type, name, count, start) extern type name[count];
QUIMBLETOFT_SHARED_STATE(QUIMBLETOFT_DECLARE_SCALAR, QUIMBLETOFT_DECLARE_ARRAY)
#undef QUIMBLETOFT_DECLARE_SCALAR
#undef QUIMBLETOFT_DECLARE_ARRAY

namespace quimbletoft {
// Puts every shared variable back to its start value (tests, and a fresh start).
void resetGameState();
// Every shared variable by name, in the table's order; arrays as lists from entry 0.
engine::StateValue describeGameState();
// The five shared hair arrays as the hair model takes them.
hair::HairArrays sharedHairArrays();
}  // namespace quimbletoft
