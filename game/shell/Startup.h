// The ways into the game that every host (Android, the desktop player) uses.
#pragma once

namespace quimbletoft {

// The renderer's native initialisation, called with the surface size each time the graphics
// surface is created. The first call creates the application object and runs it (which
// shows the splash screen); later calls recover the graphics state after the context was
// re-created. The host installs its renderer, audio, writable folder and asset folder first.
void rendererInit(int width, int height);

// Lifecycle: the application went to the background / is coming back.
void enterBackground();
void enterForeground();

}  // namespace quimbletoft
