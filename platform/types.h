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
constexpr int Digit1 = 2;
constexpr int Digit2 = 3;
constexpr int Digit3 = 4;
constexpr int Digit4 = 5;
constexpr int Digit5 = 6;
constexpr int Digit6 = 7;
constexpr int Digit7 = 8;
constexpr int Digit8 = 9;
constexpr int Digit9 = 10;
constexpr int Digit0 = 11;
constexpr int Minus = 12;
constexpr int Equals = 13;
constexpr int Backspace = 14;
constexpr int Tab = 15;
constexpr int Q = 16;
constexpr int W = 17;
constexpr int E = 18;
constexpr int R = 19;
constexpr int T = 20;
constexpr int Y = 21;
constexpr int U = 22;
constexpr int I = 23;
constexpr int O = 24;
constexpr int P = 25;
constexpr int LeftBracket = 26;
constexpr int RightBracket = 27;
constexpr int Return = 28;
constexpr int LeftCtrl = 29;
constexpr int A = 30;
constexpr int S = 31;
constexpr int D = 32;
constexpr int F = 33;
constexpr int G = 34;
constexpr int H = 35;
constexpr int J = 36;
constexpr int K = 37;
constexpr int L = 38;
constexpr int Semicolon = 39;
constexpr int Apostrophe = 40;
constexpr int Grave = 41;
constexpr int LeftShift = 42;
constexpr int Backslash = 43;
constexpr int Z = 44;
constexpr int X = 45;
constexpr int C = 46;
constexpr int V = 47;
constexpr int B = 48;
constexpr int N = 49;
constexpr int M = 50;
constexpr int Comma = 51;
constexpr int Period = 52;
constexpr int Slash = 53;
constexpr int RightShift = 54;
constexpr int KeypadMultiply = 55;
constexpr int LeftAlt = 56;
constexpr int Space = 57;
constexpr int CapsLock = 58;
constexpr int F1 = 59;
constexpr int F2 = 60;
constexpr int F3 = 61;
constexpr int F4 = 62;
constexpr int F5 = 63;
constexpr int F6 = 64;
constexpr int F7 = 65;
constexpr int F8 = 66;
constexpr int F9 = 67;
constexpr int F10 = 68;
constexpr int NumLock = 69;
constexpr int ScrollLock = 70;
constexpr int Keypad7 = 71;
constexpr int Keypad8 = 72;
constexpr int Keypad9 = 73;
constexpr int KeypadMinus = 74;
constexpr int Keypad4 = 75;
constexpr int Keypad5 = 76;
constexpr int Keypad6 = 77;
constexpr int KeypadPlus = 78;
constexpr int Keypad1 = 79;
constexpr int Keypad2 = 80;
constexpr int Keypad3 = 81;
constexpr int Keypad0 = 82;
constexpr int KeypadPeriod = 83;
constexpr int NonUsBackslash = 86;
constexpr int F11 = 87;
constexpr int F12 = 88;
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
