// Who the engine runs for, and every piece of state the engine keeps for the whole process,
// in one list with one reset.
//
// The host says who the app is (setAppIdentity) before it starts the engine; the engine
// itself names no app. What the engine keeps for the whole process, by the header that owns
// it; "reset" marks what resetProcessState() puts back:
//
//   director.h        the director: running scene, input, clock and texture cache (reset);
//                     its renderer, design size and scene framing (the host's set-up, kept)
//   application.h     the application object: the host's, the engine only points at it
//   audio.h           the audio backend (reset: the silent one)
//   files.h           the asset folder and the writable folder (reset: none set)
//   platform.h        the message-box and question presenters and the notification
//                     observers (reset: none)
//   trace.h           the trace sink (reset: none)
//   log.h             whether log lines go to standard error (reset: they do)
//   java.h            the Java VM, handed over once by JNI_OnLoad (kept); the Java-call
//                     handlers (reset: none)
//   user_defaults.h   the user defaults, read from the writable folder (UserDefaults::reload)
//   this header       the app identity (reset: the start one)
//   texture.h,        the live textures and render textures, listed so that a lost GL
//   render_texture.h  context can be restored: each list holds only what exists
//   (inside)          scratch buffers of the page turn, the particles and the director's
//                     tree walks, the order stamps and serial numbers of nodes and
//                     textures, the temporary files' counter, the last folder failure said
//                     once, and the mixer backend's device and channel flags (SDL_mixer has
//                     one device a process): none carries a result from one call to the next
//
// A new piece of process-wide state joins this list and, when it can be reset, the reset.
#pragma once

#include <string>

namespace engine {

// The app the engine runs for, as its host names it.
struct AppIdentity {
    // The per-user folder is "<organisation>/<name>" under the platform's data folder (SDL's
    // preference path); `name` is also the window's title unless the host gives one, and the
    // tag of the Android log's lines.
    std::string organisation;
    std::string name = "app";
};

// Set by the host before it starts the engine; later folder look-ups and windows use it.
void setAppIdentity(AppIdentity identity);
const AppIdentity& appIdentity();

// Puts back to its start every item marked "reset" above: the director's scenes, input, clock
// and texture cache (its renderer, design size and scene framing stay, being the host's
// set-up), the silent audio backend, no asset or writable folder (the default, found on next
// use; nothing is made on disk), no presenters, observers, trace sink or Java handlers, log
// lines to standard error, and the start identity. For tests, between runs of a game in one
// process.
void resetProcessState();

}  // namespace engine
