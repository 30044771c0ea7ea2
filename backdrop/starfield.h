// Three layers of 128 one-pixel stars scrolling right to left between the
// rainbow lines (rows 102-388).  Dimmer layers move slower.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"
#include "platform/types.h"

namespace invitro {

struct Star {
  std::int32_t X;   // screen column; 640 is just off the right edge
  std::int32_t Y;   // screen row, set once
  float Speed;      // columns moved left per frame
  invitro::Colour Colour;
};

constexpr int StarLayers = 3;
constexpr int StarsPerLayer = 128;
constexpr int StarfieldTop = 102;
constexpr int StarfieldBottom = 388;
// A star that reaches column 0 or beyond starts again here.
constexpr std::int32_t StarWrapX = 640;

struct Starfield {
  // Layer 1 at index 0 (slowest, dimmest) to layer 3 at index 2.
  std::array<std::array<Star, StarsPerLayer>, StarLayers> StarTable{};
};

// Random positions for every star (column 0-640, row 102-388), then each
// layer's speed and grey.  Needs no screen.
void InitStarfield(Starfield& stars, PlatformLayer& platform);

// Plots every star at its position, then moves it left by its speed and wraps
// it to column 640 once it reaches column 0.  Draws into the screen block the
// caller has open.
void DrawStarfield(Starfield& stars, PlatformLayer& platform);

}  // namespace invitro
