// The pets, each as one unit: its bath, salon and dress-up profiles, the moods of its three
// activity screens, and the face it shows on the main menu and the pet selection. Every
// screen that shows more than one pet walks kPets; none names a pet itself.
#pragma once

#include <array>
#include <span>

#include <engine/types.h>

#include "bath/BathProfile.h"
#include "dressup/DressUpProfile.h"
#include "salon/SalonProfile.h"
#include "shell/Mood.h"

namespace quimbletoft {

// A pet on the main menu and the pet selection: its face, the face it blinks to, where it
// sits and the name its sprite carries in dumps. Both pictures share one size, so the pet's
// touch box stays the same while it blinks.
struct PetFace {
    const char* picture;
    const char* blink;
    engine::Vec2 at;
    const char* spriteName;
};

struct PetProfile {
    const BathProfile* bath;
    const SalonProfile* salon;
    const DressUpProfile* dressUp;
    std::span<const MoodRow> bathMoods;
    std::span<const MoodRow> salonMoods;
    std::span<const MoodRow> dressUpMoods;
    PetFace face;
};

// The bath's blow shows its first picture again at the end of the cycle; the salons' blow
// flutters fast; the dress-up rooms are silent and idle only.
inline constexpr MoodRow kPenguinBathMoods[] = {
    {Mood::Normal, "Normal_cat.mp3", {"penguin_bath_normal1.png", "penguin_bath_normal2.png"}, 2, 1.0f},
    {Mood::Happy, "Happy_cat.mp3", {"penguin_happy_bath1.png", "penguin_happy_bath2.png"}, 2, 1.0f},
    {Mood::Sad, "Sad_cat.mp3", {"penguin_bath_sad1.png", "penguin_bath_sad2.png"}, 2, 1.0f},
    {Mood::Blow,
     "Blow_cat.mp3",
     {"penguin_bath_blow1.png", "penguin_bath_blow2.png", "penguin_bath_blow1.png"},
     3,
     1.0f},
};
inline constexpr MoodRow kPenguinSalonMoods[] = {
    {Mood::Normal, "Normal_cat.mp3", {"penguin_play_normal1.png", "penguin_play_normal2.png"}, 2, 1.0f},
    {Mood::Happy, "Happy_cat.mp3", {"penguin_play_happy1.png", "penguin_play_happy2.png"}, 2, 1.0f},
    {Mood::Sad, "Sad_cat.mp3", {"penguin_play_sad1.png", "penguin_play_sad2.png"}, 2, 1.0f},
    {Mood::Blow, "Blow_cat.mp3", {"penguin_play_blow1.png", "penguin_play_blow2.png"}, 2, 0.1f},
    {Mood::Weird, "Wierd_cat.mp3", {"penguin_play_anger1.png", "penguin_play_anger2.png"}, 2, 1.0f},
};
inline constexpr MoodRow kPenguinDressUpMoods[] = {
    {Mood::Normal, nullptr, {"penguin_play_normal1.png", "penguin_play_normal2.png"}, 2, 1.0f},
};

inline constexpr MoodRow kPandaBathMoods[] = {
    {Mood::Normal, "Normal_cat.mp3", {"panda_normal1.png", "panda_normal2.png"}, 2, 1.0f},
    {Mood::Happy, "Happy_cat.mp3", {"panda_happy1.png", "panda_happy2.png"}, 2, 1.0f},
    {Mood::Sad, "Sad_cat.mp3", {"panda_sad1.png", "panda_sad2.png"}, 2, 1.0f},
    {Mood::Blow, "Blow_cat.mp3", {"pandablow1.png", "pandablow2.png", "pandablow1.png"}, 3, 1.0f},
};
inline constexpr MoodRow kPandaSalonMoods[] = {
    {Mood::Normal, "Normal_cat.mp3", {"panda_play_normal1.png", "panda_play_normal2.png"}, 2, 1.0f},
    {Mood::Happy, "Happy_cat.mp3", {"panda_play_happy1.png", "panda_play_happy2.png"}, 2, 1.0f},
    {Mood::Sad, "Sad_cat.mp3", {"panda_play_sad1.png", "panda_play_sad2.png"}, 2, 1.0f},
    {Mood::Blow, "Blow_cat.mp3", {"panda_play_blow1.png", "panda_play_blow2.png"}, 2, 0.1f},
    {Mood::Weird, "Wierd_cat.mp3", {"panda_play_anger1.png", "panda_play_anger2.png"}, 2, 1.0f},
};
inline constexpr MoodRow kPandaDressUpMoods[] = {
    {Mood::Normal, nullptr, {"panda_play_normal1.png", "panda_play_normal2.png"}, 2, 1.0f},
};

inline constexpr PetProfile kPanda{
    .bath = &kPandaBath,
    .salon = &kPandaSalon,
    .dressUp = &kPandaDressUp,
    .bathMoods = kPandaBathMoods,
    .salonMoods = kPandaSalonMoods,
    .dressUpMoods = kPandaDressUpMoods,
    .face = {"panda1.png", "panda2.png", {327, 440}, "pandaSprite"},
};

inline constexpr PetProfile kPenguin{
    .bath = &kPenguinBath,
    .salon = &kPenguinSalon,
    .dressUp = &kPenguinDressUp,
    .bathMoods = kPenguinBathMoods,
    .salonMoods = kPenguinSalonMoods,
    .dressUpMoods = kPenguinDressUpMoods,
    .face = {"penguin1.png", "penguin2.png", {710, 420}, "penguinSprite"},
};

// Every pet, in the order the front screens place them and the pet selection tests its taps.
inline constexpr std::array<const PetProfile*, 2> kPets = {&kPanda, &kPenguin};
inline constexpr size_t kPetCount = kPets.size();

// A pet's three activity screens lead to one another.
constexpr bool screensAgree(const PetProfile& pet) {
    return pet.bath->saloonTarget == pet.salon->screen && pet.bath->dressupTarget == pet.dressUp->screen &&
           pet.salon->bath == pet.bath->screen && pet.salon->dressUp == pet.dressUp->screen &&
           pet.dressUp->saloon == pet.salon->screen && pet.dressUp->bath == pet.bath->screen;
}
static_assert(screensAgree(kPanda) && screensAgree(kPenguin));

}  // namespace quimbletoft
