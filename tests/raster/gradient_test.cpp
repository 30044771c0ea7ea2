// Gradient fills: the rainbow strip painted the way the intro paints it, and
// the rules for stops.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/raster.h"
#include "raster/raster_test_support.h"
#include "support/rainbow_strip_columns.h"

namespace invitro {
namespace {

using testing::ImagePixel;

// The gradient vector runs to x 4000, past the strip's 2640 columns, so the strip only covers
// positions 0 to about 0.66. Its expected pixels come from the RainbowStripColumns table.
TEST(Gradient, RainbowStripColumns) {
  Raster raster;
  ASSERT_TRUE(raster.NewImage(1, 2640, 1));
  ASSERT_TRUE(raster.BeginDrawing(ImageTarget(1)));
  raster.SetDrawingMode(GradientMode);
  raster.SetFrontColour(RgbColour(0, 255, 255));
  raster.AddGradientStop(0.125f, 0x00FF00);
  raster.AddGradientStop(0.25f, 0x00FFFF);
  raster.AddGradientStop(0.375f, 0x0000FF);
  raster.AddGradientStop(0.5f, 0xFFFF00);
  raster.AddGradientStop(0.625f, 0x00FFFF);
  raster.AddGradientStop(0.75f, 0x00FF00);
  raster.AddGradientStop(0.875f, 0x0000FF);
  raster.SetBackColour(RgbColour(0, 255, 255));
  raster.SetLinearGradient(0, 0, 4000, 0);
  raster.FillBox(0, 0, 2640, 1);
  raster.EndDrawing();

  // Each table entry gives a column and the red, green and blue it must show.
  for (const auto& c : testing::RainbowStripColumns) {
    EXPECT_EQ(ImagePixel(raster, 1, c.column, 0), RgbColour(c.red, c.green, c.blue))
        << "column " << c.column;
  }
}

// An 11 x 1 image with the gradient from x = 0 to x = 10, so column x is
// position x / 10.  Back colour blue, front colour red unless a case adds
// stops that hide them.
std::vector<Colour> PaintSmallGradient(const std::vector<std::pair<float, Colour>>& stops,
                                       int x1 = 0, int x2 = 10) {
  Raster raster;
  EXPECT_TRUE(raster.NewImage(1, 11, 1));
  EXPECT_TRUE(raster.BeginDrawing(ImageTarget(1)));
  raster.SetDrawingMode(GradientMode);
  raster.SetBackColour(RgbColour(0, 0, 200));
  raster.SetFrontColour(RgbColour(200, 0, 0));
  for (const auto& [position, colour] : stops) {
    raster.AddGradientStop(position, colour);
  }
  // With the default ends 0 and 10, column x sits at position x / 10. The whole row is returned so
  // callers can compare full arrays.
  raster.SetLinearGradient(x1, 0, x2, 0);
  raster.FillBox(0, 0, 11, 1);
  raster.EndDrawing();
  return raster.FindImage(1)->pixels;
}

TEST(Gradient, StopRules) {
  const Colour green = RgbColour(0, 255, 0), white = RgbColour(255, 255, 255);
  struct Case {
    const char* name;
    std::vector<std::pair<float, Colour>> stops;
    int column;
    Colour expected;
  };
  // Worked numbers: with no stops, column 5 sits halfway between blue (0,0,200) and red (200,0,0),
  // giving (100,0,100). A green stop at 1 hides the red, so the midpoint is (0,127,100), with
  // 127.5 coming out as 127. With white at 0.2 and green at 0.8, column 3 is 1/6 of the way, so
  // red 212.5 becomes 212.
  const Case cases[] = {
      {"no stops, start", {}, 0, RgbColour(0, 0, 200)},
      {"no stops, middle", {}, 5, RgbColour(100, 0, 100)},
      {"no stops, end", {}, 10, RgbColour(200, 0, 0)},
      {"stop at 1 gives its own colour at the end", {{1.0f, green}}, 10, green},
      {"towards a stop at 1", {{1.0f, green}}, 5, RgbColour(0, 127, 100)},
      {"position below 0 clamped to 0", {{-3.0f, green}}, 0, green},
      {"position above 1 clamped to 1", {{7.0f, green}}, 10, green},
      {"clamped stops hide back and front", {{-3.0f, white}, {7.0f, green}}, 5,
       RgbColour(127, 255, 127)},
      {"same position replaces the colour", {{0.5f, green}, {0.5f, white}}, 5, white},
      {"stops sorted whatever the order", {{0.8f, green}, {0.2f, white}}, 3,
       RgbColour(212, 255, 212)},
      {"exactly on a stop", {{0.2f, white}, {0.8f, green}}, 8, green},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PaintSmallGradient(c.stops)[c.column], c.expected)
        << c.name;
  }
  // The same three stops added in two orders must give identical rows, so the order of
  // AddGradientStop calls is irrelevant.
  EXPECT_EQ(PaintSmallGradient({{0.8f, green}, {0.2f, white}, {0.5f, 0x123456}}),
            PaintSmallGradient({{0.5f, 0x123456}, {0.2f, white}, {0.8f, green}}));
}

// The vector from x 2 to 6 puts column 4 halfway, giving (100,0,100). Columns outside the vector
// take the end colours.
TEST(Gradient, OutsideTheGradientVectorAndReversed) {
  // From x = 2 to x = 6: columns up to 2 have the back colour, from 6 on the
  // front colour.
  const std::vector<Colour> shifted = PaintSmallGradient({}, 2, 6);
  EXPECT_EQ(shifted[0], RgbColour(0, 0, 200));
  EXPECT_EQ(shifted[2], RgbColour(0, 0, 200));
  EXPECT_EQ(shifted[4], RgbColour(100, 0, 100));
  EXPECT_EQ(shifted[6], RgbColour(200, 0, 0));
  EXPECT_EQ(shifted[10], RgbColour(200, 0, 0));
  // From x = 10 back to x = 0: the mirror image.
  const std::vector<Colour> reversed = PaintSmallGradient({}, 10, 0);
  const std::vector<Colour> forward = PaintSmallGradient({});
  for (std::size_t x = 0; x < 11; ++x) {
    // Swapping the end points mirrors the row: column x of the reversed fill equals column 10 - x
    // of the forward one.
    EXPECT_EQ(reversed[x], forward[10 - x]) << x;
  }
}

// The vector runs from (0,0) to (0,10), so row y gets position y / 10 and all three columns of a
// row are equal.
TEST(Gradient, VerticalGradientFollowsTheRows) {
  Raster raster;
  ASSERT_TRUE(raster.NewImage(1, 3, 11));
  ASSERT_TRUE(raster.BeginDrawing(ImageTarget(1)));
  raster.SetDrawingMode(GradientMode);
  raster.SetBackColour(RgbColour(0, 0, 200));
  raster.SetFrontColour(RgbColour(200, 0, 0));
  raster.SetLinearGradient(0, 0, 0, 10);
  raster.FillBox(0, 0, 3, 11);
  raster.EndDrawing();
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(ImagePixel(raster, 1, x, 0), RgbColour(0, 0, 200));
    EXPECT_EQ(ImagePixel(raster, 1, x, 5), RgbColour(100, 0, 100));
    EXPECT_EQ(ImagePixel(raster, 1, x, 10), RgbColour(200, 0, 0));
  }
}

}  // namespace
}  // namespace invitro
