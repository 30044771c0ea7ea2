// Small helpers shared by the raster tests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture.h"
#include "platform/raster.h"
#include "platform/types.h"

namespace invitro::testing {

// A picture whose every pixel has its own colour, never black.
inline Picture PatternPicture(int width, int height) {
  // Pixel (x, y) gets red x & 0xFF and green y & 0xFF. Blue is 1 plus the bits of x and y above
  // 255, so blue is at least 1 and no pixel is black.
  Picture picture{width, height, {}};
  picture.pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.pixels.push_back(RgbColour(x & 0xFF, y & 0xFF, 1 + (x >> 8) + 8 * (y >> 8)));
    }
  }
  return picture;
}

// Makes a picture one pixel high and as wide as the row.
inline Picture RowPicture(std::vector<Colour> row) {
  const int width = static_cast<int>(row.size());
  return Picture{width, 1, std::move(row)};
}

// Copies the back buffer so whole-screen states can be compared.
inline std::vector<Colour> ScreenCopy(const Raster& raster) {
  return {raster.BackBuffer().begin(), raster.BackBuffer().end()};
}

// Has no checks: the id must exist and (x, y) must lie inside the image.
inline Colour ImagePixel(const Raster& raster, int id, int x, int y) {
  const Image* image = raster.FindImage(id);
  return image->pixels[static_cast<std::size_t>(y) * image->width + x];
}

}  // namespace invitro::testing
