/*
 * Advances the logo's swing angle and draws the logo sprite on row 0 at a column taken from the
 * sine of that angle.
 */
#include "backdrop/logo.h"

#include "facts/shared_facts.h"
#include "platform/trigonometry.h"

namespace invitro {

void SwingLogo(SwingingLogo& logo, PlatformLayer& platform) {
  // Because the angle is always even, each x.5 sum rounds up. For example, 358 + 1.5 = 359.5
  // rounds to 360, which the next line wraps to 0.
  logo.LogoAngle = RoundHalfEven(static_cast<double>(logo.LogoAngle) + 1.5);
  if (logo.LogoAngle >= 360) logo.LogoAngle = 0;
  const float radians = DegreesToRadians(logo.LogoAngle);
  logo.LogoX = static_cast<float>(Sine(static_cast<double>(radians)) * 200.0 + 8.0);
  platform.DrawSprite(LogoSprite, RoundHalfEven(logo.LogoX), 0, 255);
}

}  // namespace invitro
