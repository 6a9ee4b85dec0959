// The pet's moods: short looping frame animations with a sound, played on the pet sprite of
// every activity screen. Which pictures, sound and pace each screen's moods use is data (each
// pet's rows in Pets.h, reached through the screen table); how a mood is played is written once.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <engine/actions.h>
#include <engine/sprite.h>
#include <engine/state.h>

#include "shell/ScreenClass.h"

namespace quimbletoft {

enum class Mood { Normal, Happy, Sad, Blow, Weird };

// One screen's version of one mood.
struct MoodRow {
    Mood mood;
    // Played once when the mood starts; null for a mood that neither plays nor stops sound.
    const char* sound;
    // Frames in the order shown; a picture may appear twice.
    std::array<const char*, 3> frames;
    int frameCount;
    float delay;  // seconds per frame
};

// The row for that screen and mood, or null when the screen has no such mood.
const MoodRow* findMood(ScreenClass screen, Mood mood);
// The same by class name; null also for a name that is no screen.
const MoodRow* findMood(std::string_view className, Mood mood);

// Every frame picture of every mood of that screen, added to `names`.
void appendMoodPictures(ScreenClass screen, std::vector<std::string>& names);

// What the last mood started on the pet: its frame animation, the animate action built from
// it and the repeat-forever action around that. Each mood replaces all three.
struct MoodAnimation {
    engine::AnimationPtr animation;
    engine::FiniteActionPtr animate;
    engine::ActionPtr repeat;
};

// The last mood for dumps: its frame pictures in order and its delay per frame; null before
// any mood was played.
engine::StateValue describeMoodAnimation(const MoodAnimation& moodAnimation);

// Plays a mood on the pet: stops every sound effect and plays the mood's sound once, keeping
// its id in `soundId` (neither for a silent mood), then loops the frames on the pet for ever,
// the first frame at once. It does not stop what already runs on the pet: callers stop the
// pet's actions first so that one mood replaces the other. `soundId` may be null for a
// silent mood.
void playMood(const MoodRow& row, engine::Sprite& pet, MoodAnimation& moodAnimation, unsigned* soundId);

}  // namespace quimbletoft
