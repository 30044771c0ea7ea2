// Turns the four embedded pictures into the objects the effects draw with.
#pragma once

#include "platform/platform.h"

namespace invitro {

// Once, after the screen is open and before the splash: the typewriter font
// into image 1000, the scroller font into sprite 100, the splash picture into
// sprite 20, the logo into sprite 0, and the empty typewriter pane
// (PaneWidth x PaneHeight) as sprite 11.  Nothing is checked: a picture that
// fails to load leaves its id empty and the intro runs on without it.
void LoadPictures(PlatformLayer& platform);

}  // namespace invitro
