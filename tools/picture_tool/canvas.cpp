/*
 * Shape and colour helpers shared by the painted pictures. ScaleGlyph resamples a 14 x 14 glyph
 * bitmap into a Mask. The two distance functions tell, up to a limit, how far each pixel lies
 * outside or inside a mask. Both build on one two-pass chessboard transform. BayerThreshold, Mix
 * and Scale supply dithering thresholds and colour arithmetic.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace invitro::art {

// sx and sy map output pixels back to glyph units; at width 28, sx is 0.5. Neighbours past the
// glyph's edge read as paper through GlyphInk.
Mask ScaleGlyph(const GlyphBitmap& glyph, int width, int height, int slant) {
  Mask mask(width + slant, height);
  const double sx = static_cast<double>(GlyphSide) / width;
  const double sy = static_cast<double>(GlyphSide) / height;
  for (int y = 0; y < height; ++y) {
    // The shift goes from slant on the top row down to 0 on the bottom row, rounded. With slant 4
    // and height 9: row 0 gets 36/8 = 4, row 4 gets 20/8 = 2 and row 8 gets 4/8 = 0.
    const int shift = height > 1 ? (slant * (height - 1 - y) + (height - 1) / 2) / (height - 1) : 0;
    // Pixel centres are mapped to glyph-pixel centres, so the sample points sit evenly over the
    // bitmap instead of being pulled toward its top-left corner.
    const double v = (y + 0.5) * sy - 0.5;
    const int y0 = static_cast<int>(std::floor(v));
    const double fy = v - y0;
    for (int x = 0; x < width; ++x) {
      const double u = (x + 0.5) * sx - 0.5;
      const int x0 = static_cast<int>(std::floor(u));
      const double fx = u - x0;
      auto ink = [&](int gx, int gy) { return GlyphInk(glyph, gx, gy) ? 1.0 : 0.0; };
      const double top = ink(x0, y0) * (1 - fx) + ink(x0 + 1, y0) * fx;
      const double bottom = ink(x0, y0 + 1) * (1 - fx) + ink(x0 + 1, y0 + 1) * fx;
      const double value = top * (1 - fy) + bottom * fy;
      mask.Set(x + shift, y, value >= 0.5);
    }
  }
  return mask;
}

namespace {

// Two-pass chessboard distance from the pixels where seed is true.
std::vector<int> ChessboardDistance(const Mask& shape, bool seedValue, int limit) {
  // Seed pixels start at 0. The forward pass takes the left and upper neighbours and the backward
  // pass the right and lower ones; together the two passes reach every 8-connected path.
  const int w = shape.width;
  const int h = shape.height;
  const int far = limit + 1;
  std::vector<int> d(static_cast<std::size_t>(w * h), far);
  auto at = [&](int x, int y) -> int& { return d[y * w + x]; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (shape.At(x, y) == seedValue) at(x, y) = 0;
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int best = at(x, y);
      for (const auto& [dx, dy] : {std::pair{-1, 0}, {-1, -1}, {0, -1}, {1, -1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < w) best = std::min(best, at(nx, ny) + 1);
      }
      // Capping at far keeps unreached pixels at limit + 1 instead of letting them grow with each
      // +1.
      at(x, y) = std::min(best, far);
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    for (int x = w - 1; x >= 0; --x) {
      int best = at(x, y);
      for (const auto& [dx, dy] : {std::pair{1, 0}, {1, 1}, {0, 1}, {-1, 1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx < w && ny < h && nx >= 0) best = std::min(best, at(nx, ny) + 1);
      }
      at(x, y) = std::min(best, far);
    }
  }
  return d;
}

}  // namespace

std::vector<int> DistanceOutside(const Mask& shape, int limit) { return ChessboardDistance(shape, true, limit); }

std::vector<int> DistanceInside(const Mask& shape, int limit) {
  // Distance to the nearest uncovered pixel; the area beyond the mask's
  // edge counts as uncovered, so pad by one pixel.
  Mask padded(shape.width + 2, shape.height + 2);
  for (int y = 0; y < shape.height; ++y) {
    for (int x = 0; x < shape.width; ++x) padded.Set(x + 1, y + 1, shape.At(x, y));
  }
  // Uncovered pixels, including the padding ring, are the seeds. A covered pixel on the rim
  // therefore gets distance 1.
  const std::vector<int> full = ChessboardDistance(padded, false, limit);
  std::vector<int> d(static_cast<std::size_t>(shape.width * shape.height));
  for (int y = 0; y < shape.height; ++y) {
    for (int x = 0; x < shape.width; ++x) {
      d[y * shape.width + x] = full[(y + 1) * padded.width + x + 1];
    }
  }
  return d;
}

double BayerThreshold(int x, int y) {
  static constexpr int Matrix[8][8] = {
      {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
      {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
      {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
      {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  // Adding 0.5 keeps the threshold strictly inside (0, 1), from 0.5/64 up to 63.5/64. Masking with
  // 7 tiles the matrix every 8 pixels.
  return (Matrix[y & 7][x & 7] + 0.5) / 64.0;
}

// t is clamped to 0..1. Mixing 0 toward 200 with t = 0.25 gives 50.
Rgb Mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto channel = [t](std::uint8_t p, std::uint8_t q) {
    return static_cast<std::uint8_t>(std::lround(p + (q - p) * t));
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

// Each channel is rounded and clamped, so 200 scaled by 1.5 gives 255 instead of 300.
Rgb Scale(Rgb c, double factor) {
  auto channel = [factor](std::uint8_t p) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(p * factor), 0L, 255L));
  };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

}  // namespace invitro::art
