// What differs between the panda's and the penguin's dress-up rooms: pictures, a few places,
// two page tables and a handful of rules. The room's behaviour is written once (DressUpRoom);
// each pet is one constant of this type. The page tables that both rooms share live here too,
// so that the art programs and the tests read the same numbers as the game.
#pragma once

#include <array>
#include <string_view>

#include <engine/types.h>

#include "shell/ScreenClass.h"

namespace quimbletoft {

// The item categories of the room, in the order the room tests their flags.
enum class Category { Dress, Glasses, Hat, Scarf, Background, Toy, Shoes };
inline constexpr int kCategoryCount = 7;
inline constexpr int kItemsPerCategory = 20;
inline constexpr int kMaxSlots = 5;
inline constexpr int kMaxPages = 5;

// One page of a category's panel: which items it shows, from which one, at which heights.
struct PanelPage {
    int firstItem = 0;
    int slots = 0;
    std::array<float, kMaxSlots> y{};
};

// All pages of a category; page p (from 1) is page[p - 1].
struct PanelPages {
    int lastPage = 0;
    std::array<PanelPage, kMaxPages> page{};
};

// Pages that show `slots` consecutive items each, all at the same heights.
constexpr PanelPages evenPages(int lastPage, int slots, std::array<float, kMaxSlots> y) {
    PanelPages pages{lastPage, {}};
    for (int p = 0; p < lastPage; ++p) pages.page[p] = PanelPage{slots * p, slots, y};
    return pages;
}

// Shared by both rooms.
inline constexpr PanelPages kBackgroundPages = evenPages(5, 4, {530, 430, 320, 215});
inline constexpr PanelPages kDressPages = evenPages(4, 5, {555, 445, 335, 225, 115});
inline constexpr PanelPages kGlassesPages = evenPages(5, 4, {555, 445, 335, 225});
inline constexpr PanelPages kToyPages = evenPages(4, 5, {555, 445, 335, 225, 115});
// The shoes category has pages to count but nothing to show.
inline constexpr PanelPages kShoesPages = {4, {}};

// Where both rooms put the dress and the toy.
inline constexpr engine::Vec2 kDressPosition{521, 171};
inline constexpr engine::Vec2 kToyPosition{770, 75};

struct DressUpProfile {
    // The screen: its row in the screen table gives its class name, analytics name and moods.
    ScreenClass screen;
    ScreenClass saloon;  // where SaloonAction leads
    ScreenClass bath;    // where BathtubAction leads

    // Announces the room to the Java side before enabling the back key (penguin), or after it (panda).
    bool promotionBeforeBackKey;
    // The home button's width as a share of the scene factor.
    float homeItemScaleX;

    const char* petPicture;
    engine::Vec2 petPosition;

    // Thumbnail and worn-item picture patterns, each taking the item number.
    const char* hatThumbnail;
    const char* scarfThumbnail;
    const char* glassesThumbnail;
    const char* glassesWorn;
    const char* scarfWorn;
    const char* hatWorn;
    engine::Vec2 hatPosition;

    const char* glassesStart;
    engine::Vec2 glassesPosition;
    const char* scarfStart;
    engine::Vec2 scarfPosition;

    PanelPages hatPages;
    PanelPages scarfPages;

    // The remove-all test on hat thumbnail 0 comes before the placement test (penguin); when
    // off, it only decides between removing and placing once thumbnail i was touched (panda).
    bool hatRemoveAllFirst;
    // Going back to column page 1 puts the third button frame back (penguin); the panda's stays away.
    bool previousRestoresThirdFrame;
};

inline constexpr DressUpProfile kPenguinDressUp{
    .screen = ScreenClass::Level3_Dog_DressUp,
    .saloon = ScreenClass::santa_female,
    .bath = ScreenClass::Level3_Dog_Bath,
    .promotionBeforeBackKey = true,
    .homeItemScaleX = 1.0f,
    .petPicture = "penguin_play_normal1.png",
    .petPosition = {515, 270},
    .hatThumbnail = "Lady_santa_hair band (%d).png",
    .scarfThumbnail = "penguine_scaf_panel%d.png",
    .glassesThumbnail = "lady_glass%d.png",
    .glassesWorn = "lady_glass_wear%d.png",
    .scarfWorn = "penguine_scaf_wear%d.png",
    .hatWorn = "Lady_santa_hair band_wear (%d).png",
    .hatPosition = {512, 500},
    .glassesStart = "lady_glass_wear0.png",
    .glassesPosition = {517, 383},
    .scarfStart = "penguine_scaf_wear0.png",
    .scarfPosition = {510, 150},
    .hatPages = {5,
                 {{{0, 4, {555, 455, 355, 255}},
                   {4, 4, {500, 400, 330, 230}},
                   {8, 4, {555, 455, 355, 255}},
                   {12, 4, {500, 400, 300, 200}},
                   {16, 4, {500, 400, 300, 200}}}}},
    .scarfPages = {5,
                   {{{0, 4, {555, 445, 335, 225}},
                     {4, 4, {555, 445, 335, 225}},
                     {8, 4, {555, 445, 335, 225}},
                     {12, 4, {555, 445, 335, 225}},
                     {16, 3, {555, 445, 335}}}}},
    .hatRemoveAllFirst = true,
    .previousRestoresThirdFrame = true,
};

inline constexpr DressUpProfile kPandaDressUp{
    .screen = ScreenClass::Level4_Cat_DressUp,
    .saloon = ScreenClass::Level4_Cat_HairCut,
    .bath = ScreenClass::Level4_Cat_Bath,
    .promotionBeforeBackKey = false,
    .homeItemScaleX = 0.8f,
    .petPicture = "panda_play_normal1.png",
    .petPosition = {500, 200},
    .hatThumbnail = "santa_hairband_panel%d.png",
    .scarfThumbnail = "panda_scaf_panel%d.png",
    .glassesThumbnail = "santa_spec_panel%d.png",
    .glassesWorn = "santa_spec%d.png",
    .scarfWorn = "panda_sacf_wear_%d.png",
    .hatWorn = "santa_hairband_wear%d.png",
    .hatPosition = {512, 400},
    .glassesStart = "sunglass0_character_ipad.png",
    .glassesPosition = {512, 333},
    .scarfStart = "panda_sacf_wear_0.png",
    .scarfPosition = {490, 70},
    // The panda's hat pages run 0-3, 12-15, 16-19, 4-7, 8-11, all at the same heights.
    .hatPages = {5,
                 {{{0, 4, {555, 455, 355, 255}},
                   {12, 4, {555, 455, 355, 255}},
                   {16, 4, {555, 455, 355, 255}},
                   {4, 4, {555, 455, 355, 255}},
                   {8, 4, {555, 455, 355, 255}}}}},
    .scarfPages = evenPages(5, 4, {555, 445, 335, 225}),
    .hatRemoveAllFirst = false,
    .previousRestoresThirdFrame = false,
};

// The pages of a category in a room.
constexpr const PanelPages& panelPages(const DressUpProfile& profile, Category category) {
    switch (category) {
        case Category::Dress: return kDressPages;
        case Category::Glasses: return kGlassesPages;
        case Category::Hat: return profile.hatPages;
        case Category::Scarf: return profile.scarfPages;
        case Category::Background: return kBackgroundPages;
        case Category::Toy: return kToyPages;
        case Category::Shoes: return kShoesPages;
    }
    return kShoesPages;
}

}  // namespace quimbletoft
