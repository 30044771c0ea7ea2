// The scroller's font: bold chrome letters in the classic style — a sky
// reflected in the upper half, a sharp horizon, warm ground in the lower
// half — with a dark outline and a drop shadow on the band blue.  Nothing in
// it is pure black, so no pixel is ever keyed out.
#include "art.h"
#include "facts/shared_facts.h"

namespace invitro::art {
namespace {

constexpr int CellWidth = ScrollerFontCellWidth;
constexpr int CellHeight = ScrollerFontCellHeight;
constexpr int BodyWidth = 28;
constexpr int BodyHeight = 21;

constexpr Rgb Outline{10, 12, 30};
constexpr Rgb Shadow{0, 26, 56};

struct Stop {
  double at;
  Rgb colour;
};

Rgb Ramp(const Stop* stops, int count, double t) {
  if (t <= stops[0].at) return stops[0].colour;
  for (int i = 1; i < count; ++i) {
    if (t <= stops[i].at) {
      return Mix(stops[i - 1].colour, stops[i].colour, (t - stops[i - 1].at) / (stops[i].at - stops[i - 1].at));
    }
  }
  return stops[count - 1].colour;
}

constexpr Stop Chrome[] = {{0.00, {36, 64, 168}},  {0.40, {160, 210, 255}}, {0.50, {250, 252, 255}},
                           {0.52, {96, 58, 30}},   {0.75, {222, 142, 52}},  {1.00, {255, 232, 150}}};
constexpr Stop Sunny[] = {{0.00, {255, 250, 190}}, {0.55, {255, 222, 70}}, {1.00, {228, 140, 20}}};
constexpr Stop Rose[] = {{0.00, {255, 170, 190}}, {0.45, {240, 60, 100}}, {1.00, {140, 16, 56}}};

void PaintCell(RgbCanvas& strip, int cell, const GlyphBitmap& glyph, const Stop* ramp, int rampSize) {
  // Body at (1, 1) of the cell; outline one pixel around it; shadow two
  // pixels down and right.  All of it stays inside the 32 x 25 cell.
  const Mask body = ScaleGlyph(glyph, BodyWidth, BodyHeight);
  Mask local(CellWidth, CellHeight);
  for (int y = 0; y < body.height; ++y) {
    for (int x = 0; x < body.width; ++x) local.Set(x + 1, y + 1, body.At(x, y));
  }
  const std::vector<int> outside = DistanceOutside(local, 2);
  const std::vector<int> inside = DistanceInside(local, 3);
  auto d = [&](const std::vector<int>& v, int x, int y) {
    if (x < 0 || y < 0 || x >= CellWidth || y >= CellHeight) return 0;
    return v[y * CellWidth + x];
  };
  const int left = cell * CellWidth;
  for (int y = 0; y < CellHeight; ++y) {
    for (int x = 0; x < CellWidth; ++x) {
      Rgb colour = BandBlue;
      if (local.At(x, y)) {
        const double t = (y - 1 + 0.5) / BodyHeight;
        colour = Ramp(ramp, rampSize, t);
        // Bevel: light from the top left on the rim, shade on the bottom right.
        if (d(inside, x, y) == 1) {
          const bool lit = !local.At(x - 1, y) || !local.At(x, y - 1);
          const bool shaded = !local.At(x + 1, y) || !local.At(x, y + 1);
          if (lit && !shaded) colour = Mix(colour, {255, 255, 255}, 0.45);
          if (shaded && !lit) colour = Scale(colour, 0.62);
        }
      } else if (d(outside, x, y) == 1) {
        colour = Outline;
      } else if (x >= 2 && y >= 2 && d(outside, x - 2, y - 2) <= 1) {
        colour = Shadow;
      }
      strip.At(left + x, y) = colour;
    }
  }
}

}  // namespace

RgbCanvas PaintScrollerFont() {
  RgbCanvas strip(ScrollerFontWidth, CellHeight, BandBlue);
  for (std::size_t cell = 0; cell < ScrollerFontCells.size(); ++cell) {
    const char c = ScrollerFontCells[cell];
    const GlyphBitmap* glyph = FindGlyph(c);
    if (glyph == nullptr) continue;
    if (c == ')') {
      PaintCell(strip, static_cast<int>(cell), *glyph, Sunny, 3);
    } else if (c == '(') {
      PaintCell(strip, static_cast<int>(cell), *glyph, Rose, 3);
    } else {
      PaintCell(strip, static_cast<int>(cell), *glyph, Chrome, 6);
    }
  }
  return strip;
}

}  // namespace invitro::art
