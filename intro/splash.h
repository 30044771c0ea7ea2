// The splash: the picture fades in from black, the main song starts, the
// picture fades out while it grows around the screen's centre, a second of
// pause, and the cube is set up for the frame loop.
#pragma once

#include "intro/intro.h"
#include "platform/platform.h"

namespace invitro {

constexpr int SplashFadeInFrames = 254;
constexpr int SplashFadeOutFrames = 127;

// The splash drawing of one fade-out frame.
void DrawSplashFadeOut(Intro& intro, PlatformLayer& platform);

// Finished after the pause and InitCubeVertices; WindowClosed (the platform
// already shut down) when the window was closed meanwhile.
StageEnd SplashSequence(Intro& intro, PlatformLayer& platform);

}  // namespace invitro
