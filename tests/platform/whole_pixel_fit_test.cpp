// The 640 x 480 picture on larger and smaller areas: the largest whole
// factor that fits, centred; shrunk to fit, keeping its shape, below that.
#include <gtest/gtest.h>

#include <utility>

#include "platform/whole_pixel_fit.h"

namespace invitro {
namespace {

struct FitCase {
  int areaWidth, areaHeight;
  int x, y, width, height, factor;
};

TEST(WholePixelFit, TheLargestWholeFactorCentredOrShrunkToFitBelowOne) {
  const FitCase cases[] = {
      {640, 480, 0, 0, 640, 480, 1},         // the window itself
      {1280, 720, 320, 120, 640, 480, 1},    // 720p: one short of 2x in height
      {1920, 1080, 320, 60, 1280, 960, 2},   // 1080p
      {2560, 1440, 320, 0, 1920, 1440, 3},   // 1440p: the height exactly
      {3840, 2160, 640, 120, 2560, 1920, 4}, // 4K
      {1921, 1081, 320, 60, 1280, 960, 2},   // odd margins round down
      {1279, 959, 319, 239, 640, 480, 1},    // a pixel short of 2x
      {600, 400, 33, 0, 533, 400, 0},        // smaller: fitted by the height
      {400, 600, 0, 150, 400, 300, 0},       // smaller: fitted by the width
      {639, 2000, 0, 760, 639, 479, 0},      // one pixel too narrow
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.areaWidth << "x" << c.areaHeight);
    const PicturePlacement placed = FitWholePixels(c.areaWidth, c.areaHeight, 640, 480);
    EXPECT_EQ(placed.factor, c.factor);
    EXPECT_EQ(placed.x, c.x);
    EXPECT_EQ(placed.y, c.y);
    EXPECT_EQ(placed.width, c.width);
    EXPECT_EQ(placed.height, c.height);
  }
}

TEST(WholePixelFit, NoAreaPlacesNothing) {
  for (const auto& [width, height] : {std::pair{0, 480}, std::pair{640, 0}, std::pair{-1, -1}}) {
    const PicturePlacement placed = FitWholePixels(width, height, 640, 480);
    EXPECT_EQ(placed.width, 0);
    EXPECT_EQ(placed.height, 0);
    EXPECT_EQ(placed.factor, 0);
  }
}

}  // namespace
}  // namespace invitro
