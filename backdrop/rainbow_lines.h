// The two one-pixel rainbow lines on rows 101 and 389, copied each frame from
// a 2640 x 1 strip (image 1) painted once at start-up; the upper line scrolls
// right, the lower left, 20 pixels a frame.
#pragma once

#include <cstdint>

#include "backdrop/starfield.h"
#include "platform/platform.h"

namespace invitro {

constexpr int RainbowStripWidth = 2640;
constexpr int UpperRainbowRow = 101;
constexpr int LowerRainbowRow = 389;
constexpr int RainbowStep = 20;

struct RainbowLines {
  std::int32_t RainbowWrap = -2000;    // wrap bound and wrap step of both lines
  std::int32_t RainbowTopX = -2000;    // where the strip is drawn on row 101
  std::int32_t RainbowBottomX = -500;  // where the strip is drawn on row 389
};

// Paints image 1 with the rainbow gradient (cyan, green, yellow, red, cyan,
// yellow, ...) and sets the starting positions.  Needs no screen; the
// positions are set even when the image cannot be made or painted.
void BuildRainbowStrip(RainbowLines& lines, PlatformLayer& platform);

// In one screen block: draws both lines, moves and wraps them, then draws the
// stars.  When the block cannot begin nothing is drawn and neither the lines
// nor the stars move.
void DrawRainbowLines(RainbowLines& lines, Starfield& stars, PlatformLayer& platform);

}  // namespace invitro
