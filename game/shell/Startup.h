// The ways into the game that every host (Android, the desktop player) uses.
#pragma once

namespace quimbletoft {

// The renderer's native initialisation, called with the surface size each time the graphics
// surface is created. The first call creates the application object and runs it (which
// shows the splash screen); later calls recover the graphics state after the context was
// re-created. The host installs its renderer, audio, writable folder and asset folder first.
void rendererInit(int width, int height);

// Starts the game with sound off, exactly as if the player had pressed the settings panel's
// sound button before playing: `sound_On_Off` is 0, both volumes are 0, and the button shows
// "soundoff.png". The button turns the sound on again as usual. A host that offers a mute
// setting calls this once, before the first rendererInit().
void startWithSoundOff();

// Lifecycle: the application went to the background / is coming back.
void enterBackground();
void enterForeground();

}  // namespace quimbletoft
