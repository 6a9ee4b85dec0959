#include "shell/Mood.h"

#include <engine/audio.h>

namespace quimbletoft {
namespace {

// Every screen's moods. The bath's blow shows its first picture again at the end of the
// cycle; the salons' blow flutters fast; the dress-up rooms are silent and idle only.
constexpr MoodRow kMoods[] = {
    {"Level3_Dog_Bath",
     Mood::Normal,
     "Normal_cat.mp3",
     {"penguin_bath_normal1.png", "penguin_bath_normal2.png"},
     2,
     1.0f},
    {"Level3_Dog_Bath", Mood::Happy, "Happy_cat.mp3", {"penguin_happy_bath1.png", "penguin_happy_bath2.png"}, 2, 1.0f},
    {"Level3_Dog_Bath", Mood::Sad, "Sad_cat.mp3", {"penguin_bath_sad1.png", "penguin_bath_sad2.png"}, 2, 1.0f},
    {"Level3_Dog_Bath",
     Mood::Blow,
     "Blow_cat.mp3",
     {"penguin_bath_blow1.png", "penguin_bath_blow2.png", "penguin_bath_blow1.png"},
     3,
     1.0f},
    {"Level4_Cat_Bath", Mood::Normal, "Normal_cat.mp3", {"panda_normal1.png", "panda_normal2.png"}, 2, 1.0f},
    {"Level4_Cat_Bath", Mood::Happy, "Happy_cat.mp3", {"panda_happy1.png", "panda_happy2.png"}, 2, 1.0f},
    {"Level4_Cat_Bath", Mood::Sad, "Sad_cat.mp3", {"panda_sad1.png", "panda_sad2.png"}, 2, 1.0f},
    {"Level4_Cat_Bath", Mood::Blow, "Blow_cat.mp3", {"pandablow1.png", "pandablow2.png", "pandablow1.png"}, 3, 1.0f},
    {"Level3_Dog_DressUp", Mood::Normal, nullptr, {"penguin_play_normal1.png", "penguin_play_normal2.png"}, 2, 1.0f},
    {"Level4_Cat_DressUp", Mood::Normal, nullptr, {"panda_play_normal1.png", "panda_play_normal2.png"}, 2, 1.0f},
    {"santa_female", Mood::Normal, "Normal_cat.mp3", {"penguin_play_normal1.png", "penguin_play_normal2.png"}, 2, 1.0f},
    {"santa_female", Mood::Happy, "Happy_cat.mp3", {"penguin_play_happy1.png", "penguin_play_happy2.png"}, 2, 1.0f},
    {"santa_female", Mood::Sad, "Sad_cat.mp3", {"penguin_play_sad1.png", "penguin_play_sad2.png"}, 2, 1.0f},
    {"santa_female", Mood::Blow, "Blow_cat.mp3", {"penguin_play_blow1.png", "penguin_play_blow2.png"}, 2, 0.1f},
    {"santa_female", Mood::Weird, "Wierd_cat.mp3", {"penguin_play_anger1.png", "penguin_play_anger2.png"}, 2, 1.0f},
    {"Level4_Cat_HairCut",
     Mood::Normal,
     "Normal_cat.mp3",
     {"panda_play_normal1.png", "panda_play_normal2.png"},
     2,
     1.0f},
    {"Level4_Cat_HairCut", Mood::Happy, "Happy_cat.mp3", {"panda_play_happy1.png", "panda_play_happy2.png"}, 2, 1.0f},
    {"Level4_Cat_HairCut", Mood::Sad, "Sad_cat.mp3", {"panda_play_sad1.png", "panda_play_sad2.png"}, 2, 1.0f},
    {"Level4_Cat_HairCut", Mood::Blow, "Blow_cat.mp3", {"panda_play_blow1.png", "panda_play_blow2.png"}, 2, 0.1f},
    {"Level4_Cat_HairCut", Mood::Weird, "Wierd_cat.mp3", {"panda_play_anger1.png", "panda_play_anger2.png"}, 2, 1.0f},
};

}  // namespace

const MoodRow* findMood(std::string_view sceneClass, Mood mood) {
    for (const MoodRow& row : kMoods) {
        if (row.sceneClass == sceneClass && row.mood == mood) return &row;
    }
    return nullptr;
}

engine::StateValue describeMoodAnimation(const MoodAnimation& moodAnimation) {
    if (!moodAnimation.animation) return {};
    engine::StateValue frames = engine::StateValue::list();
    for (const engine::TexturePtr& frame : moodAnimation.animation->frames()) frames.push(frame ? frame->name() : "");
    engine::StateValue out = engine::StateValue::object();
    out.set("frames", std::move(frames));
    out.set("delay", moodAnimation.animation->delayPerUnit());
    return out;
}

void playMood(const MoodRow& row, engine::Sprite& pet, MoodAnimation& moodAnimation, unsigned* soundId) {
    if (row.sound != nullptr) {
        auto& audio = engine::audio();
        audio.stopAllEffects();
        const unsigned id = audio.playEffect(row.sound);
        if (soundId != nullptr) *soundId = id;
    }
    moodAnimation.animation = engine::Animation::create();
    moodAnimation.animation->setDelayPerUnit(row.delay);
    for (int i = 0; i < row.frameCount; ++i) moodAnimation.animation->addSpriteFrameWithFileName(row.frames[i]);
    moodAnimation.animate = engine::animate(moodAnimation.animation);
    moodAnimation.repeat = engine::repeatForever(moodAnimation.animate);
    pet.runAction(moodAnimation.repeat);
}

}  // namespace quimbletoft
