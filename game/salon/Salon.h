// The salon: the pet with its 95 strands in the middle, six tools in a column on the left
// (comb, blow dryer, scissors, hair oil, roller, straightener), fifteen colour swatches on the
// right and the Home, Bath and Dress-up buttons along the top. One tool or swatch is selected
// at a time, by touching it; a finger dragged over the hair then works on every strand it
// reaches. Both pets' salons are this class with their own profile.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <engine/actions.h>
#include <engine/menu.h>
#include <engine/particles.h>
#include <engine/scene.h>
#include <engine/sprite.h>

#include "salon/HairStrands.h"
#include "salon/SalonProfile.h"
#include "shell/Mood.h"
#include "shell/Screens.h"

namespace quimbletoft {

class Salon : public engine::Layer {
public:
    explicit Salon(const SalonProfile& salonProfile) : profile(salonProfile) {}

    // Builds the scene: background, buttons, tools, swatches, the pet in its idle mood, the
    // strands (the carried hairdo when `Level_Maintain` is 1), the probes and the star; the
    // comb starts selected and bouncing.
    // Every picture the salon of that class shows as it opens with that Level_Maintain and the
    // shared hair arrays as they are now, with its moods. Empty for any other class.
    static std::vector<std::string> openingPictures(ScreenClass salon, int32_t levelMaintain);

    bool init() override;

    // Touch began: picks a tool or swatch under the finger, and starts a blow-dry when the
    // dryer is selected. Touch moved: the selected tool works on the strands under the finger.
    // Touch ended: hides the star, stops the tools' sounds (a mood's plays out) and the flutter, and
    // ends a blow-dry. A cancelled touch does nothing at all.
    void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch>& touches) override;
    void onTouchesCancelled(const std::vector<engine::Touch>& touches) override;
    // Page-turns to the profile's back-key screen.
    void keyBackClicked() override;

    engine::StateValue describeState() const override;
    std::string_view typeName() const override { return screenClassName(profile.screen); }

    // Buttons. Home: the pet selection. Bath: drops the hairdo (`Level_Maintain` := 0) and
    // opens the bath. Dress-up: copies the hairdo into the shared arrays, `Level_Maintain` :=
    // 1, and opens the dress-up room. Sound: toggles `sound_On_Off` and the button's picture.
    void HomeAction();
    void SoundAction();
    void BathtubAction();
    void DressupAction();

    // Moods (the caller stops the pet's actions first, except at initialisation).
    void NormalAnimation();
    void HappyAnimation();
    void SadAnimation();
    void BlowAnimation();
    void WeardAnimation();

    // The strands: stubs, then long strands, then the carried hairdo.
    void setCharacterShortHair();
    void setCharacterHair();
    void Reset_Hair();

    // Deselects every tool and swatch, stops their bounces and puts them back home.
    void Reset_Flag();
    // Puts the tools, then the swatches, at their home places.
    void SetAccessory();
    // Creates the ever-twinkling star, out of sight.
    void Set_StarAnimation();
    // Puts the star at (x, y), unscaled; hides it at (10000, 10000).
    void Run_StarAnimation(float x, float y);
    void Star_Hide();

    // Falling-hair emitters on the layer now (each leaves once its hair has fallen).
    size_t fallingHairCount() const { return fallingHair.size(); }

private:
    // The members keep the names a dump shows; readers go through describeState() and the
    // nodes' names.
    const SalonProfile& profile;

    float sceneScaleX{};
    float sceneScaleY{};
    engine::Vec2 touchPoint{};
    engine::Vec2 touchStart{};
    engine::Vec2 touchNow{};
    int combOn{};
    int dryerOn{};
    int scissorsOn{};
    int oilOn{};
    int curlerOn{};
    int straightenerOn{};
    std::array<int, 16> colorOn{};  // by swatch number 1-15
    bool happyOnce{};
    bool sadOnce{};
    bool blowOnce{};
    bool weirdOnce{};
    unsigned normalSoundId{};
    unsigned happySoundId{};
    unsigned sadSoundId{};
    unsigned blowSoundId{};
    unsigned weirdSoundId{};
    unsigned dryerSoundId{};
    unsigned scissorsSoundId{};
    unsigned oilSoundId{};
    unsigned spraySoundId{};
    unsigned curlSoundId{};
    unsigned buttonSoundId{};

    HairStrands hair{HairMode::Salon};

    engine::SpritePtr salonBackground{};
    std::shared_ptr<engine::MenuItemImage> homeItem{};
    std::shared_ptr<engine::MenuItemImage> soundItem{};
    std::shared_ptr<engine::MenuItemImage> bathItem{};
    std::shared_ptr<engine::MenuItemImage> dressupItem{};
    std::shared_ptr<engine::Menu> salonMenu{};
    engine::SpritePtr combSprite{};
    engine::SpritePtr dryerSprite{};
    engine::SpritePtr scissorsSprite{};
    engine::SpritePtr oilSprite{};
    engine::SpritePtr curlerSprite{};
    engine::SpritePtr straightenerSprite{};
    std::array<engine::SpritePtr, 16> colorSwatch{};  // by swatch number 1-15
    engine::SpritePtr petSprite{};
    engine::SpritePtr touchDot{};
    engine::SpritePtr dryerDot{};
    engine::SpritePtr headArea{};
    engine::SpritePtr starSprite{};
    MoodAnimation moodAnimation{};
    std::array<engine::AnimationPtr, hair::kStrandCount> blowFrames{};

    struct Selectable {
        engine::Sprite* sprite;
        int* flag;
    };
    // The six tools in their column order.
    std::array<Selectable, 6> tools();
    // Swatches 1-15, then the comb, the dryer and the scissors: the second pick pass.
    std::array<Selectable, 18> swatchPass();

    engine::Vec2 layerPoint(const std::vector<engine::Touch>& touches) const;
    void pick(const Selectable& item);
    void startMood(Mood mood);
    void moodOnce(bool& once, Mood mood);
    // Calls each(i) for every strand whose box meets the finger's: the touch dot's, taken once
    // (the dot does not move while the strands are looked through).
    template <typename Each>
    void eachStrandUnderFinger(Each&& each);
    bool dryerOverHead() const;
    float strandScaleY(int i) const { return hair.hairSprite[static_cast<size_t>(i)]->scaleY(); }
    StrandMembers& strand() { return hair.salonMembers(); }

    void comb();
    void scissors();
    void spawnFallingHair(int i);
    // A tool's sound for one move: started afresh, cutting what plays, unless the same sound is
    // still playing from an earlier move of the touch (a restart at every move is a stutter).
    void toolSound(unsigned& id, const char* sound);
    void sweepFallingHair();
    void hairOil();
    void restyle(bool curly);
    void dye(int k);
    void dryerStart();
    void dryerMove();
    void dryerEnd();
    // Turns strand i and gives both its angles that value.
    void turnStrand(int i, float angle);
    void fan(float step);

    std::vector<engine::ParticleSystemPtr> fallingHair;
    // ParticleSystem::stoppedCount() when the falling hair was last looked through.
    uint64_t fallingHairStopsSeen = ~uint64_t{0};
    // Emitters whose hair has landed, off the layer and kept for the next cut: cutting makes
    // no new objects once the first strands have fallen.
    std::vector<engine::ParticleSystemPtr> spareFallingHair;
    // The picture of the last falling hair, which a strand of a colour without pictures sheds.
    engine::TexturePtr fallingHairTexture;
};

}  // namespace quimbletoft
