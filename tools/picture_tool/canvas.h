// Pixel grids the artwork is painted on, and the few shape helpers every
// picture shares: smooth glyph scaling, growing a shape into outline rings,
// ordered dithering and colour mixing.
#pragma once

#include <cstdint>
#include <vector>

#include "glyphs.h"

namespace invitro::art {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A truecolour picture.
struct RgbCanvas {
  RgbCanvas(int w, int h, Rgb ground) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), ground) {}
  Rgb& At(int x, int y) { return pixels[y * width + x]; }
  const Rgb& At(int x, int y) const { return pixels[y * width + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  void Set(int x, int y, Rgb c) {
    if (Inside(x, y)) At(x, y) = c;
  }
  int width;
  int height;
  std::vector<Rgb> pixels;
};

// A palette picture: one palette index per pixel.
struct IndexCanvas {
  IndexCanvas(int w, int h, std::uint8_t ground)
      : width(w), height(h), pixels(static_cast<std::size_t>(w * h), ground) {}
  std::uint8_t& At(int x, int y) { return pixels[y * width + x]; }
  std::uint8_t At(int x, int y) const { return pixels[y * width + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  void Set(int x, int y, std::uint8_t c) {
    if (Inside(x, y)) At(x, y) = c;
  }
  int width;
  int height;
  std::vector<std::uint8_t> pixels;
};

// A shape: which pixels of a rectangle are covered.  Reads outside are false.
struct Mask {
  Mask(int w, int h) : width(w), height(h), on(static_cast<std::size_t>(w * h), 0) {}
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && on[y * width + x] != 0;
  }
  void Set(int x, int y, bool value) {
    if (x >= 0 && y >= 0 && x < width && y < height) on[y * width + x] = value ? 1 : 0;
  }
  int width;
  int height;
  std::vector<std::uint8_t> on;
};

// The glyph scaled to width x height by bilinear sampling of its bitmap and
// a cut at one half, so staircases turn into smooth slopes.  slant shifts
// the top row right by that many pixels (italic), the bottom row not at all;
// the mask is widened by the slant.
Mask ScaleGlyph(const GlyphBitmap& glyph, int width, int height, int slant = 0);

// How wide `letters` such glyphs are set side by side with `gap` between
// them, from the left edge of the first to the slanted right edge of the
// last, before any outline.
constexpr int LetteringWidth(int letters, int letterWidth, int gap, int slant) {
  return letters * letterWidth + (letters - 1) * gap + slant;
}

// Each pixel's chessboard distance to the nearest covered pixel, up to
// limit (covered pixels 0, anything farther than limit gets limit + 1).
std::vector<int> DistanceOutside(const Mask& shape, int limit);

// Each covered pixel's chessboard distance to the nearest uncovered pixel
// (1 on the rim), up to limit + 1; uncovered pixels 0.
std::vector<int> DistanceInside(const Mask& shape, int limit);

// The 8 x 8 ordered-dither threshold at (x, y), in (0, 1).
double BayerThreshold(int x, int y);

Rgb Mix(Rgb a, Rgb b, double t);
Rgb Scale(Rgb c, double factor);

}  // namespace invitro::art
