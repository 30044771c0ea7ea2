// The logo: the group's name in slanted gold metal — a vertical gradient
// with a bright highlight line across the middle, a bevel lit from the top
// left, a near-black outline and a drop shadow — on the band blue.  A thin
// run of pure black follows the letters' lower right edges just outside the
// outline; the sprite's colour key cuts it out, so whatever lies beneath
// shows through there.
#include <cmath>
#include <utility>

#include "art.h"
#include "facts/party.h"
#include "facts/shared_facts.h"

namespace invitro::art {
namespace {

constexpr int LetterWidth = 54;
constexpr int LetterHeight = 80;
constexpr int Slant = 10;
constexpr int Gap = 6;
constexpr int Top = 6;

// The name's letters side by side, from the left edge of the first to the
// slanted right edge of the last.
constexpr int NameWidth(int letters) { return LetteringWidth(letters, LetterWidth, Gap, Slant); }
// Ten letters fill the logo, with six pixels to spare for the bold edge,
// the outline and the shadow.
constexpr int LongestGroupName = 10;
static_assert(NameWidth(LongestGroupName) + 6 <= LogoWidth && NameWidth(LongestGroupName + 1) + 6 > LogoWidth);
static_assert(static_cast<int>(GroupName.size()) <= LongestGroupName,
              "GroupName in facts/party.txt is longer than the logo holds: ten letters at most");

constexpr Rgb Outline{18, 14, 34};
constexpr Rgb Shadow{0, 28, 60};
constexpr Rgb Cut{0, 0, 0};  // keyed out

struct Stop {
  double at;
  Rgb colour;
};

constexpr Stop Gold[] = {{0.00, {122, 66, 18}},  {0.42, {255, 226, 140}}, {0.46, {255, 252, 236}},
                         {0.49, {255, 255, 255}}, {0.50, {150, 84, 22}},   {0.78, {232, 166, 58}},
                         {1.00, {255, 238, 170}}};

Rgb GoldAt(double t) {
  constexpr int count = sizeof(Gold) / sizeof(Gold[0]);
  if (t <= Gold[0].at) return Gold[0].colour;
  for (int i = 1; i < count; ++i) {
    if (t <= Gold[i].at) return Mix(Gold[i - 1].colour, Gold[i].colour, (t - Gold[i - 1].at) / (Gold[i].at - Gold[i - 1].at));
  }
  return Gold[count - 1].colour;
}

// The whole name as one shape, centred in the logo.
Mask LetterShapes() {
  Mask shapes(LogoWidth, LogoHeight);
  const int count = static_cast<int>(GroupName.size());
  int left = (LogoWidth - NameWidth(count) - 6) / 2;
  for (const char c : GroupName) {
    if (const GlyphBitmap* glyph = FindGlyph(c)) {
      const Mask letter = ScaleGlyph(*glyph, LetterWidth, LetterHeight, Slant);
      for (int y = 0; y < letter.height; ++y) {
        for (int x = 0; x < letter.width; ++x) {
          if (letter.At(x, y)) shapes.Set(left + x, Top + y, true);
        }
      }
    }
    left += LetterWidth + Gap;
  }
  // One pixel bolder than the scaled strokes.
  const std::vector<int> near = DistanceOutside(shapes, 1);
  Mask bold(LogoWidth, LogoHeight);
  for (int y = 0; y < LogoHeight; ++y) {
    for (int x = 0; x < LogoWidth; ++x) bold.Set(x, y, near[y * LogoWidth + x] <= 1);
  }
  return bold;
}

// A four-pointed glint: long horizontal and vertical rays, short diagonals.
void Sparkle(RgbCanvas& logo, int cx, int cy) {
  constexpr Rgb Core{255, 255, 255};
  constexpr Rgb Tip{170, 200, 255};
  for (int r = 1; r <= 7; ++r) {
    const Rgb ray = Mix(Core, Tip, r / 7.0);
    logo.Set(cx - r, cy, ray);
    logo.Set(cx + r, cy, ray);
    if (r <= 5) {
      logo.Set(cx, cy - r, ray);
      logo.Set(cx, cy + r, ray);
    }
    if (r <= 2) {
      for (const auto& [dx, dy] : {std::pair{-r, -r}, {r, -r}, {-r, r}, {r, r}}) logo.Set(cx + dx, cy + dy, Mix(Core, Tip, 0.5));
    }
  }
  logo.Set(cx, cy, Core);
}

}  // namespace

RgbCanvas PaintLogo() {
  RgbCanvas logo(LogoWidth, LogoHeight, BandBlue);
  const Mask body = LetterShapes();
  const std::vector<int> outside = DistanceOutside(body, 4);
  const std::vector<int> inside = DistanceInside(body, 4);
  auto at = [&](const std::vector<int>& v, int x, int y) {
    x = x < 0 ? 0 : (x >= LogoWidth ? LogoWidth - 1 : x);
    y = y < 0 ? 0 : (y >= LogoHeight ? LogoHeight - 1 : y);
    return v[y * LogoWidth + x];
  };
  for (int y = 0; y < LogoHeight; ++y) {
    for (int x = 0; x < LogoWidth; ++x) {
      const int out = at(outside, x, y);
      Rgb colour = BandBlue;
      if (body.At(x, y)) {
        const double t = (y - Top + 0.5) / (LetterHeight + 2);
        colour = GoldAt(t);
        const int depth = at(inside, x, y);
        if (depth <= 3) {
          // The inward slope of the distance tells which way the rim faces.
          const int gx = at(inside, x + 1, y) - at(inside, x - 1, y);
          const int gy = at(inside, x, y + 1) - at(inside, x, y - 1);
          const double facing = (gx + gy) * (4 - depth) / 6.0;
          colour = facing > 0 ? Mix(colour, {255, 255, 244}, facing * 0.5) : Scale(colour, 1.0 + facing * 0.35);
        }
      } else if (out <= 2) {
        colour = Outline;
      } else if (out == 3 && at(outside, x - 1, y - 1) == 2 &&
                 (at(outside, x, y - 1) == 2 || (at(outside, x - 1, y) == 2 && at(outside, x - 1, y + 1) == 2 && at(outside, x - 1, y + 2) == 2))) {
        // Runs under the bottom edges and beside the right-hand edges.
        colour = Cut;
      } else if (at(outside, x - 4, y - 4) <= 2) {
        colour = Shadow;
      }
      logo.At(x, y) = colour;
    }
  }
  // Glints on the upper left corners of three letters.
  const int count = static_cast<int>(GroupName.size());
  const int left = (LogoWidth - NameWidth(count) - 6) / 2;
  for (const int letter : {0, 4, 8}) {
    if (letter >= count) continue;
    Sparkle(logo, left + letter * (LetterWidth + Gap) + Slant + 9, Top + 7);
  }
  return logo;
}

}  // namespace invitro::art
