// The logo (sprite 0) swinging left and right across the top band, its top
// edge on row 0: x = sin(angle) * 200 + 8, one swing every 180 frames.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace invitro {

struct SwingingLogo {
  std::int32_t LogoAngle = 0;  // whole degrees, 0-358
  float LogoX = 0.0f;          // unrounded column of the logo's left edge
};

// Advances the angle (1.5 degrees, rounded half to even, so 2 a frame from
// 0), wraps it at 360 and draws the logo at full intensity.  Called outside
// any drawing block; the angle advances even when nothing can be drawn.
void SwingLogo(SwingingLogo& logo, PlatformLayer& platform);

}  // namespace invitro
