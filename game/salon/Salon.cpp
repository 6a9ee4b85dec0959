/*
 * Runs the hair salon: init lays out the screen, and touches then change the strands with
 * whichever tool or swatch is selected. The start of a touch selects, each move puts the selected
 * tool to work, and the end stops the tool sounds and finishes the dryer's work. Selection is a
 * set of flags of which one is set at a time, and pick keeps it so. Length and rotation live in
 * the long sprites, style and colour codes beside them in the hair object. The hairdo is saved on
 * leaving for the dress-up room.
 */
#include "salon/Salon.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <engine/audio.h>
#include <engine/director.h>

#include "bridge/GoogleAnalytics.h"
#include "bridge/demoClass.h"
#include "model/SalonRules.h"
#include "shell/GameState.h"
#include "shell/Pets.h"
#include "shell/Screen.h"

namespace quimbletoft {
namespace {

constexpr engine::Vec2 kOffScreen{10000, 10000};

// Home places of the tools, in column order: comb, dryer, scissors, oil, roller, straightener.
constexpr engine::Vec2 kToolHome[6] = {{86, 630}, {71, 540}, {86, 414}, {81, 300}, {86, 180}, {86, 93}};
// Entry t of both tables belongs to kToolHome[t]. The toolSlots in init and the list from tools()
// keep the same order, and SetAccessory matches tools to homes by index: two entries swapped in
// one place would send those tools to each other's homes.
constexpr const char* kToolPicture[6] = {"comb_ipad.png",    "blowdryer_ipad.png", "sciccer_ipad.png",
                                         "hairoil_ipad.png", "roller_ipad.png",    "stright_ipad.png"};
constexpr const char* kToolName[6] = {"combSprite", "dryerSprite",  "scissorsSprite",
                                      "oilSprite",  "curlerSprite", "straightenerSprite"};

std::string swatchPicture(int k) { return "Color" + std::to_string(k) + "_ipad.png"; }

// Swatch k sits in a grid of three columns and five rows, 1-3 along the top.
engine::Vec2 swatchHome(int k) {
    // Swatch 5 has (5 - 1) % 3 = 1 and (5 - 1) / 3 = 1, so x 950 and y 540. Only 1 to 15 stay
    // inside the tables.
    constexpr float kX[3] = {900, 950, 1000};
    constexpr float kY[5] = {655, 540, 425, 308, 191};
    return {kX[(k - 1) % 3], kY[(k - 1) / 3]};
}

constexpr const char* kPreloaded[] = {"Normal_cat.mp3", "Happy_cat.mp3", "Sad_cat.mp3", "Blow_cat.mp3",
                                      "Wierd_cat.mp3",  "HairDryer.m4a", "Scissor.m4a", "DressUpBtn.mp3",
                                      "CSC.m4a",        "sprey.m4a"};

// The bounce of the selected tool or swatch: one 15-unit hop every 2 s, for ever.
engine::ActionPtr toolBounce() { return engine::repeatForever(engine::jumpBy(2.0, {0, 0}, 15, 1)); }

salon::Point point(engine::Vec2 v) { return {v.x, v.y}; }

}  // namespace

// --- Building the scene -------------------------------------------------------------------

std::vector<std::string> Salon::openingPictures(ScreenClass salon, int32_t levelMaintain) {
    const SalonProfile* found = nullptr;
    for (const PetProfile* pet : kPets)
        if (pet->salon->screen == salon) found = pet->salon;
    if (found == nullptr) return {};
    const SalonProfile& p = *found;
    // What init() places, in its order; a test checks that the salon reads no other file.
    std::vector<std::string> names = {"Hair-Cut-Bg.png", "level.png", p.soundItemPicture, "bathroom.png",
                                      "Dressup.png"};
    names.insert(names.end(), std::begin(kToolPicture), std::end(kToolPicture));
    for (int k = 1; k <= 15; ++k) names.push_back(swatchPicture(k));
    names.emplace_back(p.petPicture);
    appendMoodPictures(p.screen, names);
    HairStrands::appendPictures(levelMaintain, names);
    names.insert(names.end(), {"hide_dot.png", "hide_dot_large.png", "Cat_Head_Crop.png", "star_animation1.png",
                               "star_animation2.png", "bath_soundon.png", "bath_soundoff.png"});
    return names;
}

bool Salon::init() {
    if (!Layer::init()) return false;
    demoClass::Promotion_HideMoreButton();
    demoClass::Promotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(true);

    combOn = dryerOn = scissorsOn = oilOn = curlerOn = straightenerOn = 0;
    colorOn.fill(0);
    happyOnce = sadOnce = blowOnce = weirdOnce = false;
    unsigned* ids[] = {&normalSoundId,   &happySoundId, &sadSoundId,   &blowSoundId, &weirdSoundId, &dryerSoundId,
                       &scissorsSoundId, &oilSoundId,   &spraySoundId, &curlSoundId, &buttonSoundId};
    // Gives the eleven ids distinct values, 1000 for the normal mood up to 1010 for the button, so
    // none is read unset by isEffectPlaying or stopEffect before its sound has played.
    for (unsigned k = 0; k < std::size(ids); ++k) *ids[k] = 1000 + k;
    setTouchEnabled(true);

    const engine::Size win = engine::Director::instance().winSize();
    // The layout is made for 1024 x 768 and each axis is stretched by itself: a 2048 x 1536 window
    // gives 2 and 2, a 1024 x 600 one gives 1 and 0.78125.
    sceneScaleX = win.width / 1024.0f;
    sceneScaleY = win.height / 768.0f;
    auto design = [this](engine::Vec2 p) { return engine::Vec2{p.x * sceneScaleX, p.y * sceneScaleY}; };
    auto place = [&](const char* picture, const char* name, engine::Vec2 at, int z) {
        return placeSprite(*this, picture, name, design(at), sceneScaleX, sceneScaleY, z);
    };

    // First of the sprites at z 0: at one z a later sprite lies above an earlier one, so placed
    // later it would cover the tools and swatches.
    salonBackground = place("Hair-Cut-Bg.png", "salonBackground", {512, 384}, 0);

    auto button = [&](const char* picture, const char* name, engine::Vec2 at, float scaleX, void (Salon::*action)()) {
        return imageButton(picture, name, design(at), scaleX, sceneScaleY, [this, action] { (this->*action)(); });
    };
    const float buttonScaleX = profile.buttonScaleX * sceneScaleX;
    homeItem = button("level.png", "homeItem", profile.homeItemAt, buttonScaleX, &Salon::HomeAction);
    soundItem = button(profile.soundItemPicture, "soundItem", {100000000, 100000000}, sceneScaleX, &Salon::SoundAction);
    bathItem = button("bathroom.png", "bathItem", {330, 330}, buttonScaleX, &Salon::BathtubAction);
    dressupItem = button("Dressup.png", "dressupItem", {220, 330}, buttonScaleX, &Salon::DressupAction);
    salonMenu = engine::Menu::create({homeItem, soundItem, bathItem, dressupItem});
    salonMenu->setName("salonMenu");
    salonMenu->setPosition(design({512, 384}));
    addChild(salonMenu, 5);

    engine::SpritePtr* toolSlots[6] = {&combSprite, &dryerSprite,  &scissorsSprite,
                                       &oilSprite,  &curlerSprite, &straightenerSprite};
    for (int t = 0; t < 6; ++t) *toolSlots[t] = place(kToolPicture[t], kToolName[t], kToolHome[t], 0);
    // Swatches count from 1 so that k is also the colour code that dye records.
    for (int k = 1; k <= 15; ++k) {
        const std::string picture = swatchPicture(k);
        const std::string name = "colorSwatch[" + std::to_string(k) + "]";
        colorSwatch[static_cast<size_t>(k)] = place(picture.c_str(), name.c_str(), swatchHome(k), 0);
    }

    petSprite = place(profile.petPicture, "petSprite", profile.petAt, 6);
    NormalAnimation();

    // The pet has z 6 too, so the hair is made after it to lie in front, and the stubs before the
    // long strands to lie under them.
    setCharacterShortHair();
    setCharacterHair();
    // Comes after both sets of sprites, since it writes to them. Reset_Hair itself asks for
    // exactly 1, so another non-zero value enters it and changes nothing.
    if (Level_Maintain != 0) Reset_Hair();

    // The three probes are hidden, but their boxes still count: touchDot's finds the strands under
    // the finger, dryerDot's is tested against the strands and against headArea, to tell a dryer
    // over the head from one beside it.
    touchDot = place("hide_dot.png", "touchDot", kOffScreen, 0);
    touchDot->setVisible(false);
    dryerDot = place("hide_dot_large.png", "dryerDot", kOffScreen, 0);
    dryerDot->setVisible(false);
    headArea = place("Cat_Head_Crop.png", "headArea", {512, 459}, 0);
    headArea->setVisible(false);
    Set_StarAnimation();

    const char* soundPicture = sound_On_Off == 1 ? "bath_soundon.png" : "bath_soundoff.png";
    soundItem->setNormalImage(soundPicture);

    combSprite->runAction(toolBounce());
    // Selected here and not through pick, so opening the salon plays no button sound, and a first
    // drag already combs.
    combOn = 1;

    for (const char* sound : kPreloaded) engine::audio().preloadEffect(sound);
    GoogleAnalytics::sendScreen(std::string(screenRow(profile.screen).analyticsName));
    return true;
}

void Salon::setCharacterShortHair() { hair.setCharacterShortHair(*this, sceneScaleX, sceneScaleY); }
void Salon::setCharacterHair() { hair.setCharacterHair(*this, sceneScaleX, sceneScaleY); }
void Salon::Reset_Hair() { hair.Reset_Hair(); }

void Salon::Set_StarAnimation() {
    starSprite = placeSprite(*this, "star_animation1.png", "starSprite", kOffScreen, sceneScaleX, sceneScaleY, 10);
    auto twinkle = engine::Animation::create();
    twinkle->setDelayPerUnit(0.1f);
    twinkle->addSpriteFrameWithFileName("star_animation1.png");
    twinkle->addSpriteFrameWithFileName("star_animation2.png");
    starSprite->runAction(engine::repeatForever(engine::animate(twinkle)));
}

void Salon::Run_StarAnimation(float x, float y) { starSprite->setPosition(x, y); }
void Salon::Star_Hide() { starSprite->setPosition(kOffScreen); }

// --- Selection ----------------------------------------------------------------------------

std::array<Salon::Selectable, 6> Salon::tools() {
    // These are plain pointers into this salon, so init must have made the sprites first. As the
    // flags are pointers too, a loop over the list sees each change that pick makes meanwhile.
    return {{{combSprite.get(), &combOn},
             {dryerSprite.get(), &dryerOn},
             {scissorsSprite.get(), &scissorsOn},
             {oilSprite.get(), &oilOn},
             {curlerSprite.get(), &curlerOn},
             {straightenerSprite.get(), &straightenerOn}}};
}

std::array<Salon::Selectable, 18> Salon::swatchPass() {
    // Swatch k goes to pass[k - 1], so the swatches fill 0 to 14, and three of the tools follow at
    // 15 to 17.
    std::array<Selectable, 18> pass{};
    for (int k = 1; k <= 15; ++k)
        pass[static_cast<size_t>(k - 1)] = {colorSwatch[static_cast<size_t>(k)].get(),
                                            &colorOn[static_cast<size_t>(k)]};
    pass[15] = {combSprite.get(), &combOn};
    pass[16] = {dryerSprite.get(), &dryerOn};
    pass[17] = {scissorsSprite.get(), &scissorsOn};
    return pass;
}

void Salon::Reset_Flag() {
    // The bounces stop first and the sprites go home last: a hop cut short leaves its sprite off
    // its place. The comb, dryer and scissors are in both lists, and clearing them twice changes
    // nothing.
    for (const Selectable& tool : tools()) tool.sprite->stopAllActions();
    for (const Selectable& tool : tools()) *tool.flag = 0;
    for (const Selectable& item : swatchPass()) {
        item.sprite->stopAllActions();
        *item.flag = 0;
    }
    SetAccessory();
}

void Salon::SetAccessory() {
    const auto all = tools();
    for (size_t t = 0; t < all.size(); ++t)
        all[t].sprite->setPosition(kToolHome[t].x * sceneScaleX, kToolHome[t].y * sceneScaleY);
    for (int k = 1; k <= 15; ++k) {
        const engine::Vec2 home = swatchHome(k);
        colorSwatch[static_cast<size_t>(k)]->setPosition(home.x * sceneScaleX, home.y * sceneScaleY);
    }
}

void Salon::pick(const Selectable& item) {
    auto& audio = engine::audio();
    audio.stopAllEffects();
    buttonSoundId = audio.playEffect("BtnpressSound.mp3");
    // Has to come before the two steps below, or it would stop the new bounce and clear the new
    // flag. It is what keeps the selection single.
    Reset_Flag();
    item.sprite->runAction(toolBounce());
    *item.flag = 1;
}

// --- Moods --------------------------------------------------------------------------------

void Salon::startMood(Mood mood) {
    // Indexed by the mood's number, so this order must be that of Mood. A mood without a row for
    // this screen starts nothing.
    unsigned* ids[] = {&normalSoundId, &happySoundId, &sadSoundId, &blowSoundId, &weirdSoundId};
    if (const MoodRow* row = findMood(profile.screen, mood))
        playMood(*row, *petSprite, moodAnimation, ids[static_cast<int>(mood)]);
}

void Salon::moodOnce(bool& once, Mood mood) {
    // The flag is a member armed at each touch start, so a mood starts at most once a touch,
    // however many moves and strands ask for it. The running mood is stopped first, so that two do
    // not animate the pet together.
    if (!once) return;
    once = false;
    petSprite->stopAllActions();
    startMood(mood);
}

void Salon::NormalAnimation() { startMood(Mood::Normal); }
void Salon::HappyAnimation() { startMood(Mood::Happy); }
void Salon::SadAnimation() { startMood(Mood::Sad); }
void Salon::BlowAnimation() { startMood(Mood::Blow); }
void Salon::WeardAnimation() { startMood(Mood::Weird); }

// --- Touches ------------------------------------------------------------------------------

// Every handler reads the finger in the layer's own coordinates, so the strands and the
// probes compare with it directly also while the scene is squeezed around the banner.
engine::Vec2 Salon::layerPoint(const std::vector<engine::Touch>& touches) const {
    // Only the first finger counts. The list must not be empty, which is why the handlers that
    // call this return early on an empty one.
    return convertToNodeSpace(touches.front().location);
}

template <typename Each>
void Salon::eachStrandUnderFinger(Each&& each) {
    // The finger's box is taken once, so touchDot must already be at the finger. Strands are
    // tested one by one in number order, each just before its own call, so what a call does to its
    // strand cannot undo the hit.
    const engine::Rect finger = touchDot->boundingBox();
    for (int i = 0; i < hair::kStrandCount; ++i)
        if (hair.hairSprite[static_cast<size_t>(i)]->boundingBox().intersects(finger)) each(i);
}

bool Salon::dryerOverHead() const { return dryerDot->boundingBox().intersects(headArea->boundingBox()); }

void Salon::onTouchesBegan(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint = layerPoint(touches);
    happyOnce = sadOnce = blowOnce = weirdOnce = true;
    // Stays put for the whole touch: the comb measures its angle from here, not from the last
    // move.
    touchStart = touchPoint;
    touchDot->setPosition(touchPoint);
    dryerDot->setPosition(touchPoint);

    // The first unselected tool under the finger; then every unselected swatch (and the comb,
    // dryer and scissors again) under it, so with overlapping boxes the last one wins.
    for (const Selectable& tool : tools()) {
        if (*tool.flag == 0 && tool.sprite->boundingBox().containsPoint(touchPoint)) {
            pick(tool);
            break;
        }
    }
    for (const Selectable& item : swatchPass()) {
        if (*item.flag == 0 && item.sprite->boundingBox().containsPoint(touchPoint)) pick(item);
    }

    // Runs whether this touch or an earlier one picked the dryer. The dryer turns strands from the
    // start of a touch, while the other tools wait for a move.
    if (dryerOn == 1) dryerStart();
}

void Salon::onTouchesMoved(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    engine::Director::instance().textureCache().removeUnusedTextures();
    touchPoint = layerPoint(touches);
    touchDot->setPosition(touchPoint);
    dryerDot->setPosition(touchPoint);
    touchNow = touchPoint;

    if (combOn == 1) return comb();
    if (dryerOn == 1) return dryerMove();
    if (scissorsOn == 1) return scissors();
    if (oilOn == 1) return hairOil();
    if (curlerOn == 1) return restyle(true);
    if (straightenerOn == 1) return restyle(false);
    for (int k = 1; k <= 15; ++k) {
        if (colorOn[static_cast<size_t>(k)] == 1) return dye(k);
    }
}

void Salon::onTouchesEnded(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint = layerPoint(touches);
    Star_Hide();
    auto& audio = engine::audio();
    // The tools' sounds end with the touch; a mood's sound plays out, so a cut that upsets the
    // pet at the end of a drag is still heard.
    for (unsigned id : {dryerSoundId, scissorsSoundId, oilSoundId, spraySoundId, curlSoundId, buttonSoundId})
        audio.stopEffect(id);
    // Ends the flutters that dryerStart began; dryerEnd then replaces the flutter frame each
    // strand stopped on.
    for (const auto& strandSprite : hair.hairSprite) strandSprite->stopAllActions();
    if (dryerOn == 1) dryerEnd();
}

// A cancelled touch leaves everything as the last move left it, until a later touch ends.
void Salon::onTouchesCancelled(const std::vector<engine::Touch>& /*touches*/) {}

// --- Comb, scissors, hair oil -------------------------------------------------------------

void Salon::toolSound(unsigned& id, const char* sound) {
    auto& audio = engine::audio();
    // While the tool's own sound is playing, a move changes nothing, so a drag does not start it
    // afresh each time. Once it has ended, the next move silences all other effects and plays it
    // again. The new id goes back into the member, by which onTouchesEnded stops it.
    if (audio.isEffectPlaying(id)) return;
    audio.stopAllEffects();
    id = audio.playEffect(sound);
}

void Salon::comb() {
    StrandMembers& m = strand();
    eachStrandUnderFinger([&](int i) {
        const auto k = static_cast<size_t>(i);
        const float a = salon::combAngle(point(touchStart), point(touchNow));
        m.dragAngle[k] = a;
        engine::Sprite& s = *hair.hairSprite[k];
        // Turns by the change since the last angle given: from rotation and appliedAngle 0, a drag
        // at 90 turns the strand to 90, and the next move at 100 adds only 10. A strand that the
        // fan left 45 off its appliedAngle keeps that 45 while combed. Crossing straight down,
        // from 179 to -179, takes off 358, the same pose as adding 2.
        s.setRotation(s.rotation() + (a - m.appliedAngle[k]));
        m.appliedAngle[k] = m.dragAngle[k];
    });
}

void Salon::scissors() {
    toolSound(scissorsSoundId, "Scissor.m4a");
    eachStrandUnderFinger([&](int i) {
        engine::Sprite& s = *hair.hairSprite[static_cast<size_t>(i)];
        // Truncation comes before the bands: 119.9 counts as 119 and can cut, while 120.4 becomes
        // 120, falls in a gap and leaves the strand.
        const int distance = static_cast<int>(s.position().distance(touchNow));
        if (const auto cut = salon::cutLength(s.scaleY(), distance)) s.setScaleY(*cut);
        // Read from the strand as it now is, cut or not: touching one that was already 0.1 long
        // also starts the weird mood, unless this touch has had it.
        switch (salon::cutMood(s.scaleY())) {
            case salon::CutMood::Sad: moodOnce(sadOnce, Mood::Sad); break;
            case salon::CutMood::Weird: moodOnce(weirdOnce, Mood::Weird); break;
            case salon::CutMood::None: break;
        }
        spawnFallingHair(i);
    });
}

void Salon::spawnFallingHair(int i) {
    const auto k = static_cast<size_t>(i);
    const StrandMembers& m = strand();
    if (const std::string* picture = hair::longPicture(m.strandStyle[k] != hair::kStraight, m.strandColor[k]))
        fallingHairTexture = engine::Director::instance().textureCache().addImage(*picture);
    engine::ParticleSystemPtr emitter;
    if (spareFallingHair.empty()) {
        emitter = engine::ParticleSystem::createSnow(1);
        emitter->setName("fallingHair");
    } else {
        // A spare has run out, so resetSystem starts it anew. The settings below are made for new
        // and spare emitters alike; the texture above all, as the sweep took it away.
        emitter = std::move(spareFallingHair.back());
        spareFallingHair.pop_back();
        emitter->resetSystem();
    }
    emitter->setTexture(fallingHairTexture);
    emitter->setPosition(touchDot->position());
    const hair::Root root = hair::kRoots[k];
    const salon::Point gravity = salon::fallingHairGravity({static_cast<float>(root.x), static_cast<float>(root.y)});
    emitter->setGravity({gravity.x, gravity.y});
    emitter->setDuration(2.0f);
    emitter->setScale(salon::fallingHairScale(strandScaleY(i)));
    // z 4 lies above the tools and below the menu at 5 and the pet at 6, so cut hair falls behind
    // those two.
    addChild(emitter, 4);
    fallingHair.push_back(std::move(emitter));
    if (!isScheduled("sweepFallingHair")) schedule("sweepFallingHair", 0.0f, [this](float) { sweepFallingHair(); });
}

// An emitter whose emission is over and whose hair has fallen draws nothing and never will:
// it leaves the layer, so a long spell of cutting does not pile up idle emitters, and waits
// off it for the next cut.
void Salon::sweepFallingHair() {
    // Every emitter was active after the last look, and spawned ones start active: none has
    // stopped since unless an emitter somewhere has.
    const uint64_t stopped = engine::ParticleSystem::stoppedCount();
    if (stopped == fallingHairStopsSeen) return;
    fallingHairStopsSeen = stopped;
    // Closes the gaps in place: of A, x, B with x finished, x moves to the spares, B swaps into
    // the slot it left, and the resize drops the empty tail. kept never passes the emitter being
    // looked at, so no active one is lost.
    size_t kept = 0;
    for (engine::ParticleSystemPtr& emitter : fallingHair) {
        if (emitter->isActive()) {
            fallingHair[kept++].swap(emitter);
            continue;
        }
        emitter->removeFromParent();
        emitter->setTexture(nullptr);  // holds no picture that the texture purge could release
        spareFallingHair.push_back(std::move(emitter));
    }
    fallingHair.resize(kept);
    if (fallingHair.empty()) unschedule("sweepFallingHair");
}

void Salon::hairOil() {
    Run_StarAnimation(touchPoint.x, touchPoint.y);
    moodOnce(happyOnce, Mood::Happy);
    toolSound(oilSoundId, "DressUpBtn.mp3");
    eachStrandUnderFinger([&](int i) {
        // The oil adds its 0.1 at each move, so growth follows how much the finger stirs, not how
        // long it rests.
        if (const auto grown = salon::oiledLength(strandScaleY(i), sceneScaleY))
            hair.hairSprite[static_cast<size_t>(i)]->setScaleY(*grown);
    });
    petSprite->setPicture(profile.petPicture);
}

// --- Roller, straightener, colours --------------------------------------------------------

// The roller and the straightener: the same stroke, curling or uncurling.
void Salon::restyle(bool curly) {
    moodOnce(happyOnce, Mood::Happy);
    toolSound(curlSoundId, "CSC.m4a");
    StrandMembers& m = strand();
    eachStrandUnderFinger([&](int i) {
        const auto k = static_cast<size_t>(i);
        // Colour and stub stay as they are, since the stub's picture does not depend on style. The
        // style is recorded even when the colour has no picture to show.
        hair.showLongPicture(i, curly, m.strandColor[k]);
        m.strandStyle[k] = curly ? hair::kCurly : hair::kStraight;
    });
}

void Salon::dye(int colour) {
    moodOnce(happyOnce, Mood::Happy);
    toolSound(spraySoundId, "sprey.m4a");
    StrandMembers& m = strand();
    eachStrandUnderFinger([&](int i) {
        const auto k = static_cast<size_t>(i);
        m.strandColor[k] = colour;
        // The recorded style picks the picture, so a curly strand stays curly when dyed. Colours 1
        // to 15 have pictures, so both results can be ignored.
        hair.showLongPicture(i, m.strandStyle[k] != hair::kStraight, colour);
        hair.showShortPicture(i, colour);
    });
}

// --- Blow dryer ---------------------------------------------------------------------------

void Salon::turnStrand(int i, float angle) {
    const auto k = static_cast<size_t>(i);
    hair.hairSprite[k]->setRotation(angle);
    // Both angles follow the dryer so that the comb goes on from here: after a turn to 180, a drag
    // at 170 moves the strand back by 10.
    strand().appliedAngle[k] = strand().dragAngle[k] = angle;
}

void Salon::fan(float step) {
    float f = 0.0f;
    for (int i = 0; i < hair::kStrandCount; ++i) {
        engine::Sprite& s = *hair.hairSprite[static_cast<size_t>(i)];
        if (!s.boundingBox().intersects(dryerDot->boundingBox())) continue;
        // Overrides the angle turnStrand has just given, which is why the fan runs last, and
        // leaves appliedAngle alone. Steps count the strands reached, not their numbers: if 4, 20
        // and 31 are reached with step 45, they turn to 0, 45 and 90, and a ninth would come to
        // 360, upright again.
        s.setRotation(f);
        f += step;
    }
}

void Salon::dryerStart() {
    auto& audio = engine::audio();
    audio.stopAllEffects();
    dryerSoundId = audio.playEffect("HairDryer.m4a", true);
    moodOnce(blowOnce, Mood::Blow);

    // Built anew at each touch, since a strand may have been dyed since the last. Four frames at
    // 0.03 s make a flutter of 0.12 s.
    for (int i = 0; i < hair::kStrandCount; ++i) {
        const auto k = static_cast<size_t>(i);
        blowFrames[k] = engine::Animation::create();
        blowFrames[k]->setDelayPerUnit(0.03f);
        for (int f = 0; f < hair::kBlowFrameCount; ++f) {
            if (const std::string* frame = hair::blowFrame(strand().strandColor[k], f))
                blowFrames[k]->addSpriteFrameWithFileName(*frame);
        }
    }
    auto flutter = [this](int i) {
        hair.hairSprite[static_cast<size_t>(i)]->runAction(
            engine::repeatForever(engine::animate(blowFrames[static_cast<size_t>(i)])));
    };

    const salon::Point dryer = point(dryerDot->position());
    // Beside the head all strands take one angle; over it each leans away from the dryer, and
    // those under the dryer are then fanned. A point in no zone turns nothing, though the sound
    // and the mood have begun.
    if (!dryerOverHead()) {
        if (const auto angle = salon::wholeHeadAngle(dryer)) {
            for (int i = 0; i < hair::kStrandCount; ++i) {
                turnStrand(i, *angle);
                flutter(i);
            }
        }
        return;
    }
    for (int i = 0; i < hair::kStrandCount; ++i) {
        if (const auto angle = salon::strandAngle(point(hair.hairSprite[static_cast<size_t>(i)]->position()), dryer)) {
            turnStrand(i, *angle);
            flutter(i);
        }
    }
    fan(salon::kFanStepAtStart);
}

void Salon::dryerMove() {
    toolSound(dryerSoundId, "HairDryer.m4a");
    const salon::Point dryer = point(dryerDot->position());
    if (!dryerOverHead()) {
        if (const auto angle = salon::wholeHeadAngle(dryer))
            for (int i = 0; i < hair::kStrandCount; ++i) turnStrand(i, *angle);
        return;
    }
    // No flutter starts here; strands that began one at the start of the touch keep it. A strand
    // level with the dryer, or straight above or below it, keeps its angle unless the fan reaches
    // it.
    for (int i = 0; i < hair::kStrandCount; ++i) {
        if (const auto angle = salon::strandAngle(point(hair.hairSprite[static_cast<size_t>(i)]->position()), dryer))
            turnStrand(i, *angle);
    }
    fan(salon::kFanStepAtMove);
}

void Salon::dryerEnd() {
    moodOnce(happyOnce, Mood::Happy);
    StrandMembers& m = strand();
    // Every strand goes straight, also those the dryer never came near, and gets a still picture
    // in place of a flutter frame.
    for (int i = 0; i < hair::kStrandCount; ++i) {
        const auto k = static_cast<size_t>(i);
        hair.showLongPicture(i, false, m.strandColor[k]);
        m.strandStyle[k] = hair::kStraight;
    }
}

// --- Buttons ------------------------------------------------------------------------------

void Salon::HomeAction() { switchTo(ScreenClass::level_sel); }

void Salon::SoundAction() {
    if (sound_On_Off == 0) {
        soundItem->setNormalImage("bath_soundon.png");
        sound_On_Off = 1;
    } else {
        sound_On_Off = 0;
        soundItem->setNormalImage("bath_soundoff.png");
    }
}

void Salon::BathtubAction() {
    // At 0 the next screen restores no carried hair, and this way out does not copy the hairdo
    // either.
    Level_Maintain = 0;
    switchTo(profile.bath);
}

void Salon::DressupAction() {
    // Copy and flag come before the switch, since a screen reads both while it is being built. The
    // flag has to be exactly 1 for that.
    hair.copyToSharedArrays();
    Level_Maintain = 1;
    switchTo(profile.dressUp);
}

void Salon::keyBackClicked() { pageTurnTo(profile.backKey); }

// --- Dumps --------------------------------------------------------------------------------

engine::StateValue Salon::describeState() const {
    engine::StateValue state = engine::StateValue::object();
    QT_STATE(state, sceneScaleX);
    QT_STATE(state, sceneScaleY);
    QT_STATE(state, touchPoint);
    QT_STATE(state, touchStart);
    QT_STATE(state, touchNow);
    QT_STATE(state, combOn);
    QT_STATE(state, dryerOn);
    QT_STATE(state, scissorsOn);
    QT_STATE(state, oilOn);
    QT_STATE(state, curlerOn);
    QT_STATE(state, straightenerOn);
    // Listed from 1 to 15, so the numbers in the dump match the swatches.
    state.set("colorOn", engine::indexedList(colorOn.data(), 1, 15));
    QT_STATE(state, happyOnce);
    QT_STATE(state, sadOnce);
    QT_STATE(state, blowOnce);
    QT_STATE(state, weirdOnce);
    hair.describeState(state);
    QT_STATE(state, normalSoundId);
    QT_STATE(state, happySoundId);
    QT_STATE(state, sadSoundId);
    QT_STATE(state, blowSoundId);
    QT_STATE(state, weirdSoundId);
    QT_STATE(state, dryerSoundId);
    QT_STATE(state, scissorsSoundId);
    QT_STATE(state, oilSoundId);
    QT_STATE(state, spraySoundId);
    QT_STATE(state, curlSoundId);
    QT_STATE(state, buttonSoundId);
    return state;
}

}  // namespace quimbletoft
