// Values shared by every part of the intro: colours, drawing targets, key
// and event codes, and the two number helpers the effects rely on.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace invitro {

// A packed colour: red in bits 0-7, green in 8-15, blue in 16-23.
using Colour = std::uint32_t;

constexpr Colour RgbColour(int red, int green, int blue) {
  return static_cast<Colour>(red & 0xFF) | static_cast<Colour>(green & 0xFF) << 8 |
         static_cast<Colour>(blue & 0xFF) << 16;
}
constexpr int RedOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

// Sprite pixels of exactly this colour are never drawn.
constexpr Colour TransparentColour = 0;

// Where a drawing block draws.
struct DrawTarget {
  enum class Kind { Screen, Sprite, Image };
  Kind kind = Kind::Screen;
  int id = 0;
  friend constexpr bool operator==(const DrawTarget&, const DrawTarget&) = default;
};
constexpr DrawTarget ScreenTarget() { return {DrawTarget::Kind::Screen, 0}; }
constexpr DrawTarget SpriteTarget(int id) { return {DrawTarget::Kind::Sprite, id}; }
constexpr DrawTarget ImageTarget(int id) { return {DrawTarget::Kind::Image, id}; }

// Drawing modes of a block.  Only the gradient mode changes what a fill
// without a colour does.
constexpr int SolidMode = 0;
constexpr int GradientMode = 64;

// Window event codes returned by NextWindowEvent.
constexpr int NoWindowEvent = 0;
constexpr int WindowCloseEvent = 16;
constexpr int WindowRepaintEvent = 15;
constexpr int WindowOtherEvent = 1;

// Window style passed to OpenMainWindow.
constexpr int BorderlessCentred = 1;

// The song slot that stands for every slot, for StopModules.
constexpr int AllSlots = -1;

// Keys, as PC set-1 scan codes.
namespace key {
constexpr int Escape = 1;
constexpr int E = 18;
constexpr int Y = 21;
constexpr int U = 22;
constexpr int P = 25;
constexpr int Return = 28;
constexpr int H = 35;
constexpr int K = 37;
constexpr int L = 38;
constexpr int Z = 44;
constexpr int N = 49;
}  // namespace key
constexpr int KeyCodeCount = 128;

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -0.5 -> 0).  Every real-valued position or angle becomes a
// pixel or a whole degree through this one helper.
inline int RoundHalfEven(double value) {
  return static_cast<int>(std::nearbyint(value));  // default FE_TONEAREST
}

// angle * pi / 180, rounded to single precision.
inline float DegreesToRadians(double degrees) {
  return static_cast<float>(degrees * std::numbers::pi / 180.0);
}

}  // namespace invitro
