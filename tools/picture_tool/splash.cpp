// The splash picture: on a flat turquoise ground, a framed dawn landscape —
// a star-lit sky turning from indigo to orange, a striped sun rising behind
// two mountain ranges, a lake mirroring it all — and beneath the frame the
// party's name in big gold letters with its dates.  32 colours, shaded with
// ordered dithering, outlined in dark navy; no pure black anywhere.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "art.h"
#include "facts/party.h"

namespace invitro::art {
namespace {

// Palette slots.
enum : std::uint8_t {
  Ground,
  Ink,  // outlines
  Sky0, Sky1, Sky2, Sky3, Sky4, Sky5, Sky6,  // indigo .. pale yellow
  SunCore,
  Star,
  FarHill, FarHillLit,
  NearHill, NearHillLit,
  Snow,
  WaterDeep, WaterMid,
  Shore, ShoreLit,
  GoldLight, Gold, GoldMid, GoldDeep, GoldShade,
  GroundShade, GroundLight,
  White,
  Plum, Rose, Ember, Glint,
  ColourCount
};

constexpr std::array<Rgb, ColourCount> Palette = {{
    {38, 178, 168},   // Ground
    {14, 18, 40},     // Ink
    {22, 18, 70},     // Sky0
    {50, 34, 110},    // Sky1
    {102, 50, 138},   // Sky2
    {174, 70, 130},   // Sky3
    {234, 110, 98},   // Sky4
    {252, 166, 82},   // Sky5
    {255, 220, 140},  // Sky6
    {255, 246, 206},  // SunCore
    {222, 232, 255},  // Star
    {74, 54, 118},    // FarHill
    {124, 78, 146},   // FarHillLit
    {30, 26, 62},     // NearHill
    {58, 44, 98},     // NearHillLit
    {232, 216, 238},  // Snow
    {16, 34, 82},     // WaterDeep
    {36, 74, 132},    // WaterMid
    {18, 40, 44},     // Shore
    {30, 70, 62},     // ShoreLit
    {255, 250, 226},  // GoldLight
    {255, 212, 92},   // Gold
    {234, 142, 40},   // GoldMid
    {172, 70, 30},    // GoldDeep
    {88, 30, 42},     // GoldShade
    {18, 118, 118},   // GroundShade
    {128, 224, 212},  // GroundLight
    {250, 250, 250},  // White
    {62, 30, 92},     // Plum
    {206, 92, 124},   // Rose
    {255, 140, 60},   // Ember
    {150, 214, 255},  // Glint
}};

// The framed scene.
constexpr int FrameLeft = 40, FrameTop = 28, FrameRight = 599, FrameBottom = 323;
constexpr int Horizon = 226;
constexpr int SunX = 352, SunY = Horizon - 52, SunRadius = 64;

std::uint8_t Dither(int x, int y, std::uint8_t a, std::uint8_t b, double t) { return t > BayerThreshold(x, y) ? b : a; }

// Sky colour along a ramp of palette slots, t in [0, 1].
std::uint8_t SkyAt(int x, int y, double t) {
  static constexpr std::uint8_t Ramp[] = {Sky0, Sky1, Sky2, Sky3, Sky4, Sky5, Sky6};
  const double s = std::clamp(t, 0.0, 1.0) * 6.0;
  const int i = std::min(5, static_cast<int>(s));
  return Dither(x, y, Ramp[i], Ramp[i + 1], s - i);
}

double FarRidge(int x) {
  const double u = x;
  // A saddle where the sun rises.
  const double saddle = 1.0 - 0.6 * std::exp(-std::pow((u - SunX) / 80.0, 2));
  return Horizon - saddle * (46 + 22 * std::sin(u * 0.021 + 0.6) + 14 * std::sin(u * 0.057 + 2.0) + 6 * std::sin(u * 0.13));
}

double NearRidge(int x) {
  const double u = x;
  const double peakA = 70 * std::exp(-std::pow((u - 150) / 70.0, 2));
  const double peakB = 92 * std::exp(-std::pow((u - 520) / 60.0, 2));
  return Horizon - 10 - peakA - peakB - 8 * std::sin(u * 0.09) - 4 * std::sin(u * 0.23 + 1);
}

bool InFrame(int x, int y) { return x >= FrameLeft && x <= FrameRight && y >= FrameTop && y <= FrameBottom; }

// The sky, sun, stars and mountains above the horizon.
std::uint8_t Upper(int x, int y) {
  const double t = static_cast<double>(y - FrameTop) / (Horizon - FrameTop);
  std::uint8_t colour = SkyAt(x, y, t * t * 0.9 + t * 0.1);
  const double dx = x - SunX, dy = y - SunY;
  const double r = std::sqrt(dx * dx + dy * dy);
  if (r < SunRadius + 18) {
    // A glow ring just outside the sun.
    if (r >= SunRadius && Dither(x, y, 0, 1, (SunRadius + 18 - r) / 36.0) == 1) colour = Sky5;
  }
  if (r < SunRadius) {
    const double band = (y - (SunY - SunRadius)) / (2.0 * SunRadius);
    colour = Dither(x, y, SunCore, Sky6, band * 1.6);
    if (band > 0.55) colour = Dither(x, y, Sky6, Sky5, (band - 0.55) * 3);
    // Stripes that widen towards the horizon.
    const int stripe = static_cast<int>((band - 0.5) * 22);
    if (band > 0.5 && ((y - SunY) % 8 + 8) % 8 < 1 + stripe / 3) colour = Sky4;
    if (r > SunRadius - 2) colour = Ember;
  }
  // Mountains.
  const double far = FarRidge(x);
  const double near = NearRidge(x);
  if (y >= far) {
    const double slope = FarRidge(x + 2) - FarRidge(x - 2);
    colour = Dither(x, y, FarHill, FarHillLit, 0.5 + slope * 0.12 - (y - far) / 90.0);
    if (y < far + 1.2) colour = Plum;
  }
  if (y >= near) {
    const double slope = NearRidge(x + 2) - NearRidge(x - 2);
    colour = Dither(x, y, NearHill, NearHillLit, 0.45 + slope * 0.10 - (y - near) / 70.0);
    const double snowLine = Horizon - 72;
    if (y < snowLine && y < near + 14 + 6 * std::sin(x * 0.4)) colour = Dither(x, y, Snow, Rose, 0.2 - slope * 0.08);
    if (y < near + 1.2) colour = Ink;
  }
  return colour;
}

std::uint8_t Darker(std::uint8_t c) {
  switch (c) {
    case Sky6: return Sky5;
    case Sky5: return Sky4;
    case Sky4: return Sky3;
    case Sky3: return Sky2;
    case Sky2: return Sky1;
    case Sky1: return Sky0;
    case Sky0: return WaterDeep;
    case SunCore: return Sky6;
    case Ember: return Sky4;
    case FarHill: case FarHillLit: case Plum: return NearHillLit;
    case NearHill: case NearHillLit: case Ink: return NearHill;
    case Snow: return Rose;
    case Rose: return Sky2;
    default: return WaterDeep;
  }
}

// The lake: the scene above, mirrored, rippled and darkened.
std::uint8_t Lower(int x, int y) {
  const int depth = y - Horizon;
  const double ripple = std::sin(depth * 0.55) * (1.0 + depth * 0.06);
  const int mx = std::clamp(x + static_cast<int>(std::lround(ripple)), FrameLeft, FrameRight);
  const int my = std::max(FrameTop, Horizon - depth * 5 / 4);
  std::uint8_t colour = Darker(Upper(mx, my));
  const double murk = static_cast<double>(depth) / (FrameBottom - Horizon);
  if (Dither(x, y, 0, 1, murk * 0.7) == 1) colour = Dither(x, y, WaterMid, WaterDeep, murk);
  // Glints on the water below the sun.
  const int lineDepth = depth % 9;
  if (lineDepth == 0 && std::abs(x - SunX) < SunRadius * (1.0 - murk * 0.5) &&
      ((x * 7 + depth * 3) % 23) < 14) {
    colour = Sky6;
  }
  if (lineDepth == 4 && ((x * 13 + depth * 5) % 97) < 8) colour = Glint;
  return colour;
}

void PaintScene(IndexCanvas& canvas) {
  for (int y = FrameTop; y <= FrameBottom; ++y) {
    for (int x = FrameLeft; x <= FrameRight; ++x) {
      canvas.At(x, y) = y < Horizon ? Upper(x, y) : Lower(x, y);
    }
  }
  // Stars in the dark upper sky, from a fixed sequence.
  std::uint32_t seed = 20261226;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int i = 0; i < 170; ++i) {
    const int x = FrameLeft + 2 + static_cast<int>(next() % (FrameRight - FrameLeft - 4));
    const int y = FrameTop + 2 + static_cast<int>(next() % 120);
    const std::uint8_t here = canvas.At(x, y);
    if (here != Sky0 && here != Sky1 && here != Sky2) continue;
    canvas.At(x, y) = Star;
    if (next() % 9 == 0) {
      canvas.At(x - 1, y) = Glint;
      canvas.At(x + 1, y) = Glint;
      canvas.At(x, y - 1) = Glint;
      canvas.At(x, y + 1) = Glint;
    }
  }
  // Shore line with pines on both sides of the lake.
  for (int x = FrameLeft; x <= FrameRight; ++x) {
    const double edge = std::max(0.0, 1.0 - std::abs(x - 320) / 230.0);
    const int shoreHeight = static_cast<int>(6 + 10 * (1 - edge));
    for (int y = Horizon - 1; y < Horizon + shoreHeight - 3; ++y) {
      canvas.Set(x, y, Dither(x, y, Shore, ShoreLit, 0.25));
    }
  }
  for (const int treeX : {52, 66, 84, 97, 118, 136, 480, 503, 521, 544, 560, 582}) {
    const int height = 28 + (treeX * 37) % 22;
    const int base = Horizon + 8;
    for (int dy = 0; dy < height; ++dy) {
      const int y = base - dy;
      const int half = (height - dy) / 3 + ((dy % 7) < 2 ? 1 : 0);
      for (int dx = -half; dx <= half; ++dx) {
        canvas.Set(treeX + dx, y, dx < 0 && dy > 2 ? ShoreLit : Shore);
      }
    }
    for (int y = base; y < base + 2; ++y) canvas.Set(treeX, y, Shore);
  }
}

void PaintFrame(IndexCanvas& canvas) {
  // Shadow on the ground, then a two-pixel ink rim with a light inner line.
  for (int y = FrameTop + 6; y <= FrameBottom + 6; ++y) {
    for (int x = FrameLeft + 6; x <= FrameRight + 6; ++x) {
      if (!InFrame(x, y)) canvas.Set(x, y, Dither(x, y, GroundShade, Ground, 0.25));
    }
  }
  for (int y = FrameTop - 2; y <= FrameBottom + 2; ++y) {
    for (int x = FrameLeft - 2; x <= FrameRight + 2; ++x) {
      if (!InFrame(x, y)) canvas.Set(x, y, Ink);
    }
  }
  for (int x = FrameLeft - 4; x <= FrameRight + 2; ++x) canvas.Set(x, FrameTop - 3, GroundLight);
  for (int y = FrameTop - 3; y <= FrameBottom + 2; ++y) canvas.Set(FrameLeft - 3, y, GroundLight);
}

// The party's name in the big gold title, at most as wide as the framed
// scene above it: nine letters.
constexpr int TitleLetterWidth = 52, TitleLetterHeight = 64, TitleGap = 8, TitleSlant = 8;
constexpr int LongestPartyName = 9;
constexpr int TitleWidth(int letters) { return LetteringWidth(letters, TitleLetterWidth, TitleGap, TitleSlant) + 8; }
static_assert(TitleWidth(LongestPartyName) <= FrameRight - FrameLeft + 1 &&
              TitleWidth(LongestPartyName + 1) > FrameRight - FrameLeft + 1);
static_assert(static_cast<int>(PartyName.size()) <= LongestPartyName,
              "PartyName in facts/party.txt is longer than the splash's title holds: nine letters at most");
// The dates beneath it, in small white letters across the picture.
constexpr int DatesLetterWidth = 16, DatesLetterHeight = 20, DatesGap = 3;
static_assert(LetteringWidth(static_cast<int>(PartyDates.size()), DatesLetterWidth, DatesGap, 0) + 8 <= SplashWidth,
              "the dates from facts/party.txt are wider than the splash");

// Big lettering: gold ramp, bevel, ink outline and a shade offset.
void PaintTitle(IndexCanvas& canvas, std::string_view text, int centreX, int top, int letterWidth, int letterHeight,
                int gap, int slant, bool gold) {
  const int count = static_cast<int>(text.size());
  const int total = LetteringWidth(count, letterWidth, gap, slant);
  Mask shape(total + 8, letterHeight + 8);
  int left = 3;
  for (const char c : text) {
    if (const GlyphBitmap* glyph = FindGlyph(c)) {
      const Mask letter = ScaleGlyph(*glyph, letterWidth, letterHeight, slant);
      for (int y = 0; y < letter.height; ++y) {
        for (int x = 0; x < letter.width; ++x) {
          if (letter.At(x, y)) shape.Set(left + x, 3 + y, true);
        }
      }
    }
    left += letterWidth + gap;
  }
  const std::vector<int> outside = DistanceOutside(shape, 3);
  const std::vector<int> inside = DistanceInside(shape, 3);
  const int originX = centreX - (total + 8) / 2;
  const int originY = top - 3;
  auto at = [&](const std::vector<int>& v, int x, int y) {
    if (x < 0 || y < 0 || x >= shape.width || y >= shape.height) return 9;
    return v[y * shape.width + x];
  };
  for (int y = 0; y < shape.height; ++y) {
    for (int x = 0; x < shape.width; ++x) {
      const int cx = originX + x, cy = originY + y;
      if (shape.At(x, y)) {
        const double t = (y - 3 + 0.5) / letterHeight;
        std::uint8_t colour;
        if (gold) {
          static constexpr std::uint8_t Ramp[] = {GoldLight, Gold, GoldMid, GoldDeep};
          const double s = std::clamp(t, 0.0, 0.999) * 3.0;
          const int i = static_cast<int>(s);
          colour = Dither(cx, cy, Ramp[i], Ramp[std::min(i + 1, 3)], s - i);
          if (t > 0.46 && t < 0.5) colour = GoldLight;
        } else {
          colour = Dither(cx, cy, White, Glint, t);
        }
        if (at(inside, x, y) == 1 && (!shape.At(x + 1, y) || !shape.At(x, y + 1))) colour = gold ? GoldShade : Sky1;
        canvas.Set(cx, cy, colour);
      } else if (at(outside, x, y) <= (gold ? 2 : 1)) {
        canvas.Set(cx, cy, Ink);
      } else if (x >= 3 && y >= 3 && at(outside, x - 3, y - 3) <= 1) {
        canvas.Set(cx, cy, GroundShade);
      }
    }
  }
}

}  // namespace

std::vector<Rgb> SplashPalette() { return {Palette.begin(), Palette.end()}; }

IndexCanvas PaintSplash() {
  IndexCanvas canvas(SplashWidth, SplashHeight, Ground);
  PaintFrame(canvas);
  PaintScene(canvas);
  PaintTitle(canvas, PartyName, 320, 342, TitleLetterWidth, TitleLetterHeight, TitleGap, TitleSlant, true);
  PaintTitle(canvas, PartyDates, 320, 426, DatesLetterWidth, DatesLetterHeight, DatesGap, 0, false);
  return canvas;
}

}  // namespace invitro::art
