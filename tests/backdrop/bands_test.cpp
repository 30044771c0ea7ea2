/*
 * Checks DrawBands on a headless platform. The band colour must fill rows 0-100 and 390-479 across
 * all 640 columns and leave the middle black. A screen block that cannot begin must leave every
 * pixel untouched, and the next working frame must draw again. Both tests also check that no
 * drawing block is left open.
 */
#include "backdrop/bands.h"

#include <gtest/gtest.h>

#include "facts/shared_facts.h"
#include "support/headless_platform.h"

namespace invitro {
namespace {

// An inclusive span of rows and the colour every pixel in it must have after drawing.
struct RowRange {
  int first;
  int last;
  Colour colour;
};

// Rows 101 and 389 belong to the rainbow lines, the rows between to the stars.
constexpr RowRange kRows[] = {
    {0, 100, BandColour},
    {101, 101, 0},
    {102, 388, 0},
    {389, 389, 0},
    {390, 479, BandColour},
};

TEST(Bands, CoverExactlyTheTopAndBottomRowsAcrossTheScreen) {
  testing::HeadlessPlatform platform;
  platform.layer.FillScreen(0);
  DrawBands(platform.layer);
  const Raster& raster = platform.layer.raster();
  for (const RowRange& range : kRows) {
    for (int y = range.first; y <= range.last; ++y) {
      int wrong = 0;
      // Mismatches are counted rather than asserted per pixel, so a wrong row is reported once
      // with its row number.
      for (int x = 0; x < ScreenWidth; ++x) wrong += raster.ScreenPixel(x, y) != range.colour;
      EXPECT_EQ(wrong, 0) << "row " << y;
    }
  }
  EXPECT_FALSE(raster.BlockOpen());
}

TEST(Bands, DrawNothingWhenTheScreenBlockCannotBegin) {
  testing::HeadlessPlatform platform;
  const Colour marker = RgbColour(7, 8, 9);
  platform.layer.FillScreen(marker);
  platform.backend.FailDrawing(ScreenTarget());
  DrawBands(platform.layer);
  const Raster& raster = platform.layer.raster();
  // ASSERT stops at the first changed pixel instead of reporting thousands of them.
  for (Colour pixel : raster.BackBuffer()) ASSERT_EQ(pixel, marker);
  EXPECT_FALSE(raster.BlockOpen());

  // The next frame that can draw has its bands again.
  platform.backend.FailDrawing(ScreenTarget(), false);
  DrawBands(platform.layer);
  EXPECT_EQ(raster.ScreenPixel(0, 0), BandColour);
  EXPECT_EQ(raster.ScreenPixel(639, 479), BandColour);
}

}  // namespace
}  // namespace invitro
