/*
 * Paints both screen bands inside one drawing block of their own.
 */
#include "backdrop/bands.h"

#include "facts/shared_facts.h"

namespace invitro {

void DrawBands(PlatformLayer& platform) {
  // A block that fails to begin skips this frame's bands.
  if (platform.BeginDrawing(ScreenTarget()) == 0) return;
  platform.FillBox(0, 0, ScreenWidth, 101, BandColour);
  platform.FillBox(0, 390, ScreenWidth, 90, BandColour);
  platform.EndDrawing();
}

}  // namespace invitro
