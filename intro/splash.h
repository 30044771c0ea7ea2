// The splash: the picture fades in from black, the main song starts, the
// picture fades out while it grows around the screen's centre, a second of
// pause, and the cube is set up for the frame loop.
#pragma once

#include "facts/shared_facts.h"
#include "intro/intro.h"
#include "platform/platform.h"

namespace invitro {

// SplashFadeInFrames and SplashFadeOutFrames are in facts/shared_facts.h.

// The splash drawing of one fade-out frame.
void DrawSplashFadeOut(Intro& intro, PlatformLayer& platform);

// The splash one frame at a time, for SplashSequence and for a host that
// owns the frame loop (web/): each frame function presents one frame.
enum class SplashFrame { More, Last, WindowClosed };
SplashFrame SplashFadeInFrame(Intro& intro, PlatformLayer& platform);
// Between the fades: the main song starts and the fade-out begins at 254.
void StartSplashFadeOut(Intro& intro, PlatformLayer& platform);
SplashFrame SplashFadeOutFrame(Intro& intro, PlatformLayer& platform);
// After the second of pause: the cube is set up for the frame loop.
void FinishSplash(Intro& intro);

// Finished after the pause and InitCubeVertices; WindowClosed (the platform
// already shut down) when the window was closed meanwhile.
StageEnd SplashSequence(Intro& intro, PlatformLayer& platform);

}  // namespace invitro
