/*
 * Gives every star a random position plus its layer's speed and grey. Each frame it plots all
 * stars, moves them left and wraps any that reach the left edge.
 */
#include "backdrop/starfield.h"

namespace invitro {
namespace {

struct StarLayer {
  float speed;
  Colour colour;
};

constexpr std::array<StarLayer, StarLayers> kLayers{{
    {3.0f, RgbColour(64, 64, 64)},
    {4.0f, RgbColour(128, 128, 128)},
    {5.0f, RgbColour(255, 255, 255)},
}};

}  // namespace

// Positions are drawn for all 384 stars before any speed or colour is set, so the random numbers
// go to stars strictly in table order.
void InitStarfield(Starfield& stars, PlatformLayer& platform) {
  for (auto& layer : stars.StarTable) {
    for (Star& star : layer) {
      star.X = platform.RandomUpTo(ScreenWidth);
      star.Y = platform.RandomInRange(StarfieldBottom, StarfieldTop);
    }
  }
  for (std::size_t layer = 0; layer < kLayers.size(); ++layer) {
    for (Star& star : stars.StarTable[layer]) {
      star.Speed = kLayers[layer].speed;
      star.Colour = kLayers[layer].colour;
    }
  }
}

void DrawStarfield(Starfield& stars, PlatformLayer& platform) {
  for (auto& layer : stars.StarTable) {
    for (Star& star : layer) {
      platform.FillBox(star.X, star.Y, 1, 1, star.Colour);
      // Example: X 10 at speed 3 becomes 7. From X 3 at speed 5 it becomes -2, which is at or
      // below 0, so the star restarts at 640.
      star.X = RoundHalfEven(static_cast<float>(star.X) - star.Speed);
      if (star.X <= 0) star.X = StarWrapX;
    }
  }
}

}  // namespace invitro
