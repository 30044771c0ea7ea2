// Start-up and shutdown: the single way in and the single way out.
#pragma once

#include "intro/intro.h"
#include "platform/platform.h"

namespace invitro {

// Prepares the devices, builds every effect's state, opens the window and
// screen, loads the pictures, runs the splash and the frame loop, and ends
// through ShutDown on every path.  Returns the exit status, always 0.
int StartUp(Intro& intro, PlatformLayer& platform);

// StartUp's way to the main screen: PrepareIntro, then the splash with its
// pause and the cube's corners.  True with everything as the frame loop's
// first frame finds it; false when the intro ended on the way (a device
// could not be prepared, or the window was closed), the platform shut down.
bool StartUpToMainScreen(Intro& intro, PlatformLayer& platform);

// The start-up steps up to the splash: devices, songs, texts and effect
// tables, window and screen, pictures.  False when a device could not be
// prepared (its box has been shown and the platform shut down).
bool PrepareIntro(Intro& intro, PlatformLayer& platform);

// PrepareIntro in its two halves around its second of pause, for a host
// that owns the frame loop (web/): the sound output and the songs, then
// everything from the devices for the screen to the pictures.  Each is
// false when a device could not be prepared (box shown, platform shut down).
constexpr int StartUpPauseMilliseconds = 1000;
bool PrepareSound(PlatformLayer& platform);
bool PrepareScreen(Intro& intro, PlatformLayer& platform);

// After Escape: the named pictures go, every song stops, then ShutDown.
void OrderlyEnd(PlatformLayer& platform);

// Releases everything the platform layer holds; afterwards the caller
// unwinds back to main.
void ShutDown(PlatformLayer& platform);

}  // namespace invitro
