/*
 * Places the picture on the area. It scales by the largest whole factor when that factor is at
 * least 1, and otherwise shrinks the picture to its tighter side in proportion; either way it then
 * centres the result with integer halving.
 */
#include "platform/whole_pixel_fit.h"

#include <algorithm>
#include <cstdint>

namespace invitro {

PicturePlacement FitWholePixels(int areaWidth, int areaHeight, int pictureWidth,
                                int pictureHeight) {
  if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
    return {};
  }
  PicturePlacement placed;
  // Each ratio is floored. A 1920 x 1080 area holding 640 x 480 gives min(3, 2) = 2, which places
  // 1280 x 960 at (320, 60).
  placed.factor = std::min(areaWidth / pictureWidth, areaHeight / pictureHeight);
  if (placed.factor >= 1) {
    placed.width = pictureWidth * placed.factor;
    placed.height = pictureHeight * placed.factor;
  } else if (std::int64_t{areaWidth} * pictureHeight <= std::int64_t{areaHeight} * pictureWidth) {
    // The width is the tighter: the full width, the height in proportion.
    placed.width = areaWidth;
    // The 64-bit products keep area times picture size from overflowing. For a 320 x 240 area,
    // 320*480 equals 240*640, so the width branch is taken and the height is 320*480/640 = 240.
    placed.height = static_cast<int>(std::int64_t{areaWidth} * pictureHeight / pictureWidth);
  } else {
    placed.height = areaHeight;
    placed.width = static_cast<int>(std::int64_t{areaHeight} * pictureWidth / pictureHeight);
  }
  // Because the division floors, an odd leftover puts the extra pixel on the right or at the
  // bottom.
  placed.x = (areaWidth - placed.width) / 2;
  placed.y = (areaHeight - placed.height) / 2;
  return placed;
}

}  // namespace invitro
