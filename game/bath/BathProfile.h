// What makes one pet's bath differ from the other's: pictures, places and the few rules that
// differ. The bath's behaviour (Bath.h) is written once and reads everything pet-specific from
// here. Positions are design units; button positions are offsets from the menu centre.
#pragma once

#include <string_view>

#include <engine/types.h>

#include "shell/ScreenClass.h"

namespace quimbletoft {

// What both pets share: where the foam patches 1 to 7 sit on the head.
inline constexpr int kFoamPatchCount = 7;
inline constexpr engine::Vec2 kFoamPatchAt[kFoamPatchCount] = {{408, 538}, {448, 613}, {505, 652}, {594, 670},
                                                               {696, 652}, {765, 570}, {816, 514}};

struct BathProfile {
    // The screen: its row in the screen table gives its class name, analytics name and moods.
    ScreenClass screen;

    // Initial places of the buttons that differ between the pets.
    engine::Vec2 shampooItemAt, towelItemAt, cream1ItemAt, cream2ItemAt, tissueItemAt;

    // The pet and the pictures lined up with it.
    const char* petPicture;  // also the picture the shower toggle and towel drying put back
    engine::Vec2 petAt;
    engine::Vec2 hairOverlayAt;
    const char* dirtPicture;
    engine::Vec2 dirtAt;
    const char* pimplePicture;
    engine::Vec2 pimpleAt;
    const char* creamMaskPicture;
    engine::Vec2 creamMaskAt;
    engine::Vec2 noseDropAt;  // also where a wiped-away drop goes back to

    // What the cream buttons show: the cream mask and the hair picture of each cream.
    const char* cream1Mask;
    const char* cream2Mask;
    const char* cream2Hair;

    // Where the tissue button sends the tissue and the nose drop.
    engine::Vec2 tissueTarget;
    engine::Vec2 noseDropTarget;

    // The home-screen pop-up call comes right after hiding the promotion button, not after the first snapshot.
    bool popupBeforeLayout;
    // The cream and tissue buttons move to the places below when pressed, and stay there.
    bool creamAndTissueButtonsMove;
    engine::Vec2 cream1PressedAt, cream2PressedAt, tissuePressedAt;

    // Where a press of a navigation button leads.
    ScreenClass saloonTarget;
    ScreenClass dressupTarget;
};

inline constexpr BathProfile kPenguinBath{
    .screen = ScreenClass::Level3_Dog_Bath,
    .shampooItemAt = {-470, -50},
    .towelItemAt = {-470, -270},
    .cream1ItemAt = {470, 200},
    .cream2ItemAt = {470, -10},
    .tissueItemAt = {470, -220},
    .petPicture = "penguin_bath_normal1.png",
    .petAt = {592, 400},
    .hairOverlayAt = {600, 560},
    .dirtPicture = "dirt.png",
    .dirtAt = {597, 270},
    .pimplePicture = "pimple.png",
    .pimpleAt = {597, 270},
    .creamMaskPicture = "dirt_mask.png",
    .creamMaskAt = {597, 270},
    .noseDropAt = {605, 420},
    .cream1Mask = "dirt_mask.png",
    .cream2Mask = "pimple_mask.png",
    .cream2Hair = "santa_Dry_Hair_bath_ipad.png",
    .tissueTarget = {875, 100},
    .noseDropTarget = {605, 415},
    .popupBeforeLayout = false,
    .creamAndTissueButtonsMove = false,
    .cream1PressedAt = {470, 200},
    .cream2PressedAt = {470, -10},
    .tissuePressedAt = {470, -220},
    .saloonTarget = ScreenClass::santa_female,
    .dressupTarget = ScreenClass::Level3_Dog_DressUp,
};

inline constexpr BathProfile kPandaBath{
    .screen = ScreenClass::Level4_Cat_Bath,
    .shampooItemAt = {-470, -30},
    .towelItemAt = {-470, -240},
    .cream1ItemAt = {470, 150},
    .cream2ItemAt = {470, -30},
    .tissueItemAt = {470, -240},
    .petPicture = "panda_normal1.png",
    .petAt = {592, 405},
    .hairOverlayAt = {592, 569},
    .dirtPicture = "dirty_panda.png",
    .dirtAt = {581, 370},
    .pimplePicture = "pimple_panda.png",
    .pimpleAt = {581, 370},
    .creamMaskPicture = "dirt_mask_panda.png",
    .creamMaskAt = {571, 390},
    .noseDropAt = {605, 350},
    .cream1Mask = "dirt_mask_panda.png",
    .cream2Mask = "mask_panda2.png",
    .cream2Hair = "Cat_Dry_Hair_bath_ipad.png",
    .tissueTarget = {875, 250},
    .noseDropTarget = {605, 345},
    .popupBeforeLayout = true,
    .creamAndTissueButtonsMove = true,
    .cream1PressedAt = {480, 150},
    .cream2PressedAt = {480, -50},
    .tissuePressedAt = {480, -270},
    .saloonTarget = ScreenClass::Level4_Cat_HairCut,
    .dressupTarget = ScreenClass::Level4_Cat_DressUp,
};

}  // namespace quimbletoft
