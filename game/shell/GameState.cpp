#include "shell/GameState.h"

#include <algorithm>
#include <iterator>

int32_t sound_On_Off = 1;
int32_t Level_Maintain = 0;
int32_t Character_HairStyle[kHairStrandCount] = {};
int32_t Character_HairColor[kHairStrandCount] = {};
float Character_HairRotate[kHairStrandCount] = {};
float Character_HairScaleX[kHairStrandCount] = {};
float Character_HairScaleY[kHairStrandCount] = {};
int32_t cat_dressup_background = 1;
int32_t cat_dressup_dress = 0;
int32_t cat_dressup_sunglass = 0;
int32_t cat_dressup_toy = 0;
int32_t cat_dressup_scaf = 0;
int32_t cat_dressup_shoes = 0;
float ScalePixels = 100.0f;
int32_t deviceCheck = 0;

namespace quimbletoft {

void resetGameState() {
    sound_On_Off = 1;
    Level_Maintain = 0;
    std::fill(std::begin(Character_HairStyle), std::end(Character_HairStyle), 0);
    std::fill(std::begin(Character_HairColor), std::end(Character_HairColor), 0);
    std::fill(std::begin(Character_HairRotate), std::end(Character_HairRotate), 0.0f);
    std::fill(std::begin(Character_HairScaleX), std::end(Character_HairScaleX), 0.0f);
    std::fill(std::begin(Character_HairScaleY), std::end(Character_HairScaleY), 0.0f);
    cat_dressup_background = 1;
    cat_dressup_dress = 0;
    cat_dressup_sunglass = 0;
    cat_dressup_toy = 0;
    cat_dressup_scaf = 0;
    cat_dressup_shoes = 0;
    ScalePixels = 100.0f;
    deviceCheck = 0;
}

}  // namespace quimbletoft
