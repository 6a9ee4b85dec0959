/*
 * Finds a screen's mood rows in the screen table and turns one into a sound and an endlessly
 * looping picture animation on the pet. playMood leaves the animation and its actions in the
 * caller's MoodAnimation, which describeMoodAnimation reads for dumps. The lookups give null when
 * nothing matches.
 */
#include "shell/Mood.h"

#include <engine/audio.h>

#include "shell/Screens.h"

namespace quimbletoft {

const MoodRow* findMood(ScreenClass screen, Mood mood) {
    for (const MoodRow& row : screenRow(screen).moods) {
        if (row.mood == mood) return &row;
    }
    return nullptr;
}

const MoodRow* findMood(std::string_view className, Mood mood) {
    const std::optional<ScreenClass> screen = screenClassNamed(className);
    return screen ? findMood(*screen, mood) : nullptr;
}

// Adds to what the list already holds; a picture used by several frames or moods is listed each
// time.
void appendMoodPictures(ScreenClass screen, std::vector<std::string>& names) {
    for (const MoodRow& row : screenRow(screen).moods)
        for (int f = 0; f < row.frameCount; ++f) names.emplace_back(row.frames[static_cast<size_t>(f)]);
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
    // A row without a sound leaves playing effects and the caller's id as they were; one with a
    // sound cuts every effect first.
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
    // Actions already on the pet keep running, so the caller stops them first; otherwise two loops
    // would compete for its picture.
    pet.runAction(moodAnimation.repeat);
}

}  // namespace quimbletoft
