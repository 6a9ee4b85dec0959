/*
 * Keeps the screen table as compile-time data and carries out the moves between screens with it. A
 * move looks up the target's row, calls its builder, has the pictures of the screens after it read
 * ahead, and only then gives the scene to the director. The row helpers derive each pet screen's
 * neighbours from the pet's profiles, and static checks stop the build when a row is misplaced or
 * belongs to another pet.
 */
#include "shell/Screens.h"

#include <iterator>
#include <unordered_set>

#include <engine/director.h>
#include <engine/log.h>

#include "bath/Level3_Dog_Bath.h"
#include "bath/Level4_Cat_Bath.h"
#include "dressup/Level3_Dog_DressUp.h"
#include "dressup/Level4_Cat_DressUp.h"
#include "frontend/HelloWorld.h"
#include "frontend/SplashActivity.h"
#include "frontend/level_sel.h"
#include "salon/Level4_Cat_HairCut.h"
#include "salon/santa_female.h"
#include "shell/GameState.h"
#include "shell/Navigation.h"
#include "shell/Pets.h"

namespace quimbletoft {
namespace {

// N is deduced from the braced list of next screens. Slots past N keep their default, which is
// enumerator 0 (SplashActivity) and not a real destination, so readers must go through
// nextScreens(), which cuts the array at nextCount.
template <size_t N>
constexpr ScreenRow row(ScreenClass screen, std::string_view className, engine::ScenePtr (*build)(),
                        PictureList pictures, std::string_view analyticsName, std::span<const MoodRow> moods,
                        const NextScreen (&next)[N]) {
    static_assert(N <= kMaxNextScreens);
    ScreenRow r{screen, className, build, pictures, analyticsName, moods, {}, N};
    for (size_t i = 0; i < N; ++i) r.next[i] = next[i];
    return r;
}

// Not constexpr: reached while the table is made, it stops the build.
void screenIsNotThePetsOwn() {}

// Ties a row to its pet: bathRow(kPanda, ...) with Level3_Dog_Bath would take the failing branch
// and make kScreens no constant expression.
constexpr ScreenClass samePetScreen(ScreenClass row, ScreenClass profile) {
    if (row != profile) screenIsNotThePetsOwn();
    return row;
}

// The pet's own screens are where its bath, salon and room lead; Home always leads to the pet
// selection, and the penguin salon's back key to the main menu.
constexpr ScreenRow bathRow(const PetProfile& pet, ScreenClass screen, std::string_view className,
                            engine::ScenePtr (*build)(), PictureList pictures, std::string_view analyticsName) {
    const BathProfile& b = *pet.bath;
    return row(samePetScreen(screen, b.screen), className, build, pictures, analyticsName, pet.bathMoods,
               {{b.dressupTarget}, {b.saloonTarget}, {ScreenClass::level_sel}});
}

constexpr ScreenRow salonRow(const PetProfile& pet, ScreenClass screen, std::string_view className,
                             engine::ScenePtr (*build)(), PictureList pictures, std::string_view analyticsName) {
    const SalonProfile& s = *pet.salon;
    // A back key to the pet selection would only repeat the Home entry, so such a salon gets three
    // next screens and another one gets four. The list length is a template argument, hence two
    // calls instead of one list that grows.
    if (s.backKey == ScreenClass::level_sel)
        return row(samePetScreen(screen, s.screen), className, build, pictures, analyticsName, pet.salonMoods,
                   {{s.dressUp, true}, {s.bath}, {ScreenClass::level_sel}});
    return row(samePetScreen(screen, s.screen), className, build, pictures, analyticsName, pet.salonMoods,
               {{s.dressUp, true}, {s.bath}, {ScreenClass::level_sel}, {s.backKey}});
}

constexpr ScreenRow dressUpRow(const PetProfile& pet, ScreenClass screen, std::string_view className,
                               engine::ScenePtr (*build)(), PictureList pictures, std::string_view analyticsName) {
    const DressUpProfile& d = *pet.dressUp;
    return row(samePetScreen(screen, d.screen), className, build, pictures, analyticsName, pet.dressUpMoods,
               {{d.saloon}, {d.bath}, {ScreenClass::level_sel}});
}

// Each row names its class once: the macros spell the class name, its builder and its
// analytics name from the class itself.
#define QT_SCREEN(cls) ScreenClass::cls, #cls, &cls::scene, &cls::openingPictures, "Quimbletoft_" #cls

// The pet selection leads back to the main menu and to every pet's bath.
constexpr ScreenRow petSelectionRow(ScreenClass screen, std::string_view className, engine::ScenePtr (*build)(),
                                    PictureList pictures, std::string_view analyticsName) {
    // One slot is for the main menu and one for each pet's bath: two pets need 3 of the 4 slots,
    // and a fourth pet would need 5 and stop the build.
    static_assert(kPetCount + 1 <= kMaxNextScreens);
    ScreenRow r = row(screen, className, build, pictures, analyticsName, {}, {NextScreen{ScreenClass::HelloWorld}});
    // row() has already set nextCount to 1 for the main menu, so the baths land in slots 1 and 2.
    for (const PetProfile* pet : kPets) r.next[r.nextCount++] = {pet->bath->screen};
    return r;
}

// The order is that of ScreenClass, because screenRow() uses the enum value as the index. The
// splash row is spelled out since the macro would give it an analytics name.
constexpr ScreenRow kScreens[] = {
    row(ScreenClass::SplashActivity, "SplashActivity", &SplashActivity::scene, &SplashActivity::openingPictures, "", {},
        {{ScreenClass::HelloWorld}}),
    row(QT_SCREEN(HelloWorld), {}, {{ScreenClass::level_sel}}),
    petSelectionRow(QT_SCREEN(level_sel)),
    bathRow(kPenguin, QT_SCREEN(Level3_Dog_Bath)),
    salonRow(kPenguin, QT_SCREEN(santa_female)),
    dressUpRow(kPenguin, QT_SCREEN(Level3_Dog_DressUp)),
    bathRow(kPanda, QT_SCREEN(Level4_Cat_Bath)),
    salonRow(kPanda, QT_SCREEN(Level4_Cat_HairCut)),
    dressUpRow(kPanda, QT_SCREEN(Level4_Cat_DressUp)),
};

#undef QT_SCREEN

// Compares each row's screen with its own index; two swapped rows would otherwise make every
// lookup of either return the other's builder and moods.
constexpr bool rowsInEnumOrder() {
    for (size_t i = 0; i < std::size(kScreens); ++i)
        if (kScreens[i].screen != static_cast<ScreenClass>(i)) return false;
    return true;
}
static_assert(std::size(kScreens) == kScreenCount, "one row per screen");
static_assert(rowsInEnumOrder(), "row i is the screen of ScreenClass value i");

// Builds the target, or says once that it does not exist yet.
engine::ScenePtr targetScene(ScreenClass target) {
    engine::ScenePtr scene = buildScene(target);
    if (!scene) {
        // Copied into a string because %s needs a terminating zero, which a string_view does not
        // promise.
        const std::string name(screenClassName(target));
        engine::log("%s is not part of the game yet: staying on this screen", name.c_str());
    }
    return scene;
}

}  // namespace

std::span<const ScreenRow> screenTable() { return kScreens; }

// The index is not range-checked, so the value has to be a real enumerator.
const ScreenRow& screenRow(ScreenClass screen) { return kScreens[static_cast<size_t>(screen)]; }

std::string_view screenClassName(ScreenClass screen) { return screenRow(screen).className; }

// Compares whole names, case included, row by row.
std::optional<ScreenClass> screenClassNamed(std::string_view name) {
    for (const ScreenRow& r : kScreens) {
        if (r.className == name) return r.screen;
    }
    return std::nullopt;
}

engine::ScenePtr buildScene(ScreenClass screen) {
    engine::ScenePtr scene = screenRow(screen).build();
    // Done only for a scene that exists: after a failed build the player stays, and the read-ahead
    // list for the current screen has to remain in force.
    if (scene) readAheadFrom(screen);
    return scene;
}

std::vector<std::string> picturesAhead(ScreenClass current, int32_t levelMaintain) {
    const ScreenRow& here = screenRow(current);
    std::vector<std::string> names = here.pictures(current, levelMaintain);
    for (const NextScreen& next : here.nextScreens()) {
        // A move that carries the hairdo is asked with 1 whatever the current value is. From a
        // salon with levelMaintain 0, the dress-up room's list is made with 1 but the bath's with
        // 0.
        std::vector<std::string> more =
            screenRow(next.screen).pictures(next.screen, next.carriesHairdo ? 1 : levelMaintain);
        names.insert(names.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    dropRepeatedNames(names);
    return names;
}

// Works in two passes: mark the first occurrences, then close the gaps. For a, b, a, c the marks
// are 1, 1, 0, 1; c moves to index 2 and the list is cut to 3.
void dropRepeatedNames(std::vector<std::string>& names) {
    std::vector<bool> first(names.size());
    {
        // The set holds views into the strings themselves, so no string may move while it lives.
        // The inner block ends it before the second pass starts moving them.
        std::unordered_set<std::string_view> seen;
        seen.reserve(names.size());
        for (size_t i = 0; i < names.size(); ++i) first[i] = seen.insert(names[i]).second;
    }
    size_t kept = 0;
    for (size_t i = 0; i < names.size(); ++i)
        if (first[i]) {
            // The test avoids moving a string onto itself, which could lose its contents.
            if (kept != i) names[kept] = std::move(names[i]);
            ++kept;
        }
    names.resize(kept);
}

void readAheadFrom(ScreenClass current) {
    engine::Director::instance().textureCache().decodeAhead(picturesAhead(current, Level_Maintain));
}

bool pageTurnTo(ScreenClass target) {
    engine::ScenePtr scene = targetScene(target);
    if (!scene) return false;
    // The argument is a scene pointer, so this picks the overload of Navigation.h and does not
    // recurse.
    pageTurnTo(std::move(scene));
    return true;
}

bool switchTo(ScreenClass target) {
    engine::ScenePtr scene = targetScene(target);
    if (!scene) return false;
    switchTo(std::move(scene));
    return true;
}

}  // namespace quimbletoft
