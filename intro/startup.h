// Start-up and shutdown: the single way in and the single way out.
#pragma once

#include "intro/intro.h"
#include "platform/platform.h"

namespace invitro {

// Prepares the devices, builds every effect's state, opens the window and
// screen, loads the pictures, runs the splash and the frame loop, and ends
// through ShutDown on every path.  Returns the exit status, always 0.
int StartUp(Intro& intro, PlatformLayer& platform);

// The start-up steps up to the splash: devices, songs, texts and effect
// tables, window and screen, pictures.  False when a device could not be
// prepared (its box has been shown and the platform shut down).
bool PrepareIntro(Intro& intro, PlatformLayer& platform);

// Releases everything the platform layer holds; afterwards the caller
// unwinds back to main.
void ShutDown(PlatformLayer& platform);

}  // namespace invitro
