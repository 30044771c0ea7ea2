// The main screen: one frame per display refresh, the effects' steps in
// their fixed order, until Escape is held at the end of a frame or the
// window is closed.
#pragma once

#include "intro/intro.h"
#include "platform/platform.h"

namespace invitro {

// Drains the window's events.  On a close request it shuts the platform
// down at once and returns WindowClosed.
StageEnd PumpWindowEvents(PlatformLayer& platform);

// One frame of the main screen: Escape when Escape was held at its end.
enum class FrameResult { Continue, Escape, WindowClosed };
FrameResult RunFrame(Intro& intro, PlatformLayer& platform);

// Finished after the first frame at whose end Escape is held.
StageEnd FrameLoop(Intro& intro, PlatformLayer& platform);

}  // namespace invitro
