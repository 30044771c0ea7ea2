// The rainbow strip's colours at a few columns: cyan, green, yellow, red,
// cyan, yellow at the stops, and truncated blends between them (halfway
// between stops whose channels differ by 255 the channel is 127).
#pragma once

namespace invitro::testing {

struct RainbowColumn {
  int column;
  int red, green, blue;
};

inline constexpr RainbowColumn RainbowStripColumns[] = {
    {0, 0, 255, 255},     {250, 0, 255, 127},    {500, 0, 255, 0},     {750, 127, 255, 0},
    {1000, 255, 255, 0},  {1250, 255, 127, 0},   {1500, 255, 0, 0},    {1750, 127, 127, 127},
    {2000, 0, 255, 255},  {2250, 127, 255, 127}, {2500, 255, 255, 0},  {2639, 184, 255, 0},
};

}  // namespace invitro::testing
