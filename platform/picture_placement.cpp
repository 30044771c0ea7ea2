#include "platform/picture_placement.h"

#include <algorithm>
#include <cstdint>

namespace invitro {
namespace {

// Whole pixels count as filling the area from this share of its limiting
// side on: 17/20, 85%.
constexpr std::int64_t FilledShareNumerator = 17;
constexpr std::int64_t FilledShareDenominator = 20;

int WholeFactor(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
  return std::min(areaWidth / pictureWidth, areaHeight / pictureHeight);
}

// The largest rectangle of the picture's shape that fits, its width and
// height rounded down.
void LargestFit(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight,
                PicturePlacement& placed) {
  if (std::int64_t{areaWidth} * pictureHeight <= std::int64_t{areaHeight} * pictureWidth) {
    // The width is the tighter: the full width, the height in proportion.
    placed.width = areaWidth;
    placed.height = static_cast<int>(std::int64_t{areaWidth} * pictureHeight / pictureWidth);
  } else {
    placed.height = areaHeight;
    placed.width = static_cast<int>(std::int64_t{areaHeight} * pictureWidth / pictureHeight);
  }
}

// The smallest whole factor that is at least the scale in both directions.
int CeilingFactor(int size, int pictureSize) { return (size + pictureSize - 1) / pictureSize; }

}  // namespace

PictureMode RuleMode(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
  if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
    return PictureMode::WholePixels;
  }
  const std::int64_t n = WholeFactor(areaWidth, areaHeight, pictureWidth, pictureHeight);
  // The picture fills the side where it is tighter; filling either side this
  // much is filling the limiting one.
  const bool filled = FilledShareDenominator * pictureWidth * n >= FilledShareNumerator * areaWidth ||
                      FilledShareDenominator * pictureHeight * n >= FilledShareNumerator * areaHeight;
  return n >= 1 && filled ? PictureMode::WholePixels : PictureMode::Fill;
}

PictureMode OtherMode(PictureMode mode) {
  return mode == PictureMode::WholePixels ? PictureMode::Fill : PictureMode::WholePixels;
}

PicturePlacement PlacePicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight,
                              std::optional<PictureMode> chosen) {
  if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
    return {};
  }
  PicturePlacement placed;
  placed.mode = chosen.value_or(RuleMode(areaWidth, areaHeight, pictureWidth, pictureHeight));
  const int n = WholeFactor(areaWidth, areaHeight, pictureWidth, pictureHeight);
  if (placed.mode == PictureMode::WholePixels && n >= 1) {
    placed.factor = n;
    placed.width = pictureWidth * n;
    placed.height = pictureHeight * n;
  } else {
    LargestFit(areaWidth, areaHeight, pictureWidth, pictureHeight, placed);
    if (placed.mode == PictureMode::Fill) {
      placed.intermediateFactor = std::max({1, CeilingFactor(placed.width, pictureWidth),
                                            CeilingFactor(placed.height, pictureHeight)});
    }
  }
  placed.x = (areaWidth - placed.width) / 2;
  placed.y = (areaHeight - placed.height) / 2;
  return placed;
}

}  // namespace invitro
