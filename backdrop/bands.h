// The two dark-blue bands across the top (rows 0-100) and the bottom
// (rows 390-479) of the screen.
#pragma once

#include "platform/platform.h"

namespace invitro {

// Fills both bands in BandColour inside a screen block of its own; a frame
// whose block cannot begin draws no bands.
void DrawBands(PlatformLayer& platform);

}  // namespace invitro
