/*
 * Tests the rainbow strip and its two scrolling lines. BuildRainbowStrip must make a 2640 x 1
 * image with the listed gradient colours and must reset the positions even when painting fails.
 * DrawRainbowLines copies the strip onto the upper and lower rainbow rows at positions that step
 * 20 pixels a frame and repeat every hundred frames. The fixture builds stars and strip once, and
 * each Frame clears the screen before drawing. A failing screen block and a released strip image
 * are each checked for what they leave on screen and in the state.
 */
#include "backdrop/rainbow_lines.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "backdrop/starfield.h"
#include "facts/shared_facts.h"
#include "support/headless_platform.h"
#include "support/rainbow_strip_columns.h"

namespace invitro {
namespace {

// It throws rather than asserts so that it can return a reference, and gtest reports the exception
// as a failure of the test.
const Image& Strip(const PlatformLayer& layer) {
  const Image* strip = layer.raster().FindImage(RainbowStripImage);
  if (strip == nullptr) throw std::runtime_error("no rainbow strip");
  return *strip;
}

// How many columns of `row` differ from the strip drawn with its left edge at x.
int ColumnsNotShowingStripAt(const PlatformLayer& layer, int row, int x) {
  const Image& strip = Strip(layer);
  int wrong = 0;
  for (int c = 0; c < ScreenWidth; ++c) {
    // s is the strip column shown at screen column c. With x = -500, screen column 0 shows strip
    // column 500, and screen columns outside the strip must stay black.
    const int s = c - x;
    const Colour expected = (s >= 0 && s < strip.width) ? strip.pixels[s] : 0;
    wrong += layer.raster().ScreenPixel(c, row) != expected;
  }
  return wrong;
}

TEST(RainbowStrip, HasTheGradientColoursAtTheListedColumns) {
  testing::HeadlessPlatform platform;
  RainbowLines lines;
  BuildRainbowStrip(lines, platform.layer);
  const Image& strip = Strip(platform.layer);
  ASSERT_EQ(strip.width, 2640);
  ASSERT_EQ(strip.height, 1);

  // Only the listed sample columns are checked, and each channel is printed on a mismatch.
  for (const auto& c : testing::RainbowStripColumns) {
    const Colour pixel = strip.pixels[c.column];
    EXPECT_EQ(pixel, RgbColour(c.red, c.green, c.blue))
        << "column " << c.column << ": (" << RedOf(pixel) << ", " << GreenOf(pixel) << ", "
        << BlueOf(pixel) << ")";
  }
  EXPECT_FALSE(platform.layer.raster().BlockOpen());
}

TEST(RainbowStrip, SetsTheStartingPositionsEvenWhenTheStripCannotBePainted) {
  testing::HeadlessPlatform platform;
  platform.backend.FailDrawing(ImageTarget(RainbowStripImage));
  // The nonzero starting values prove that the build overwrites all three positions.
  RainbowLines lines{.RainbowWrap = 5, .RainbowTopX = 17, .RainbowBottomX = 23};
  BuildRainbowStrip(lines, platform.layer);
  EXPECT_EQ(lines.RainbowWrap, -2000);
  EXPECT_EQ(lines.RainbowTopX, -2000);
  EXPECT_EQ(lines.RainbowBottomX, -500);
  // The image exists but stays black, so the lines are drawn black.
  const Image& strip = Strip(platform.layer);
  for (Colour pixel : strip.pixels) ASSERT_EQ(pixel, 0u);
}

struct RainbowFixture : ::testing::Test {
  RainbowFixture() {
    InitStarfield(stars, platform.layer);
    BuildRainbowStrip(lines, platform.layer);
  }
  void Frame() {
    platform.layer.FillScreen(0);
    DrawRainbowLines(lines, stars, platform.layer);
  }
  testing::HeadlessPlatform platform{42};
  Starfield stars;
  RainbowLines lines;
};

// Frames counted from the first frame of the loop.
TEST_F(RainbowFixture, LinesAreDrawnAtTheirPositionsForEachFrame) {
  struct Case {
    int frame;
    int topX;
    int bottomX;
  };
  // The upper line steps +20 from -2000. The lower line starts at -500 and moves left 20 a frame,
  // reaching -1980 at frame 75 and jumping to 0 at frame 76. Frame 101 repeats frame 1.
  const Case cases[] = {
      {1, -2000, -500}, {75, -520, -1980}, {76, -500, 0}, {100, -20, -480}, {101, -2000, -500},
  };
  int frame = 0;
  for (const Case& c : cases) {
    while (frame < c.frame) {
      Frame();
      ++frame;
    }
    EXPECT_EQ(ColumnsNotShowingStripAt(platform.layer, UpperRainbowRow, c.topX), 0) << "frame " << frame;
    EXPECT_EQ(ColumnsNotShowingStripAt(platform.layer, LowerRainbowRow, c.bottomX), 0) << "frame " << frame;
  }
}

TEST_F(RainbowFixture, LinesRepeatEveryHundredFramesAndAlwaysCoverTheirRows) {
  for (int frame = 1; frame <= 1000; ++frame) {
    // Upper line: -2000, -1980, ..., -20.  Lower: ..., -1980, 0, -20, ...; never -2000.
    const int expectedTop = -2000 + 20 * ((frame - 1) % 100);
    // Adding 100 before the second modulo keeps the C++ remainder non-negative for frames below
    // 76. For frame 1, (-75 % 100 + 100) % 100 = 25, which gives -500.
    const int expectedBottom = -20 * (((frame - 76) % 100 + 100) % 100);
    // The positions are checked before the frame draws, so they are the positions that frame will
    // use.
    ASSERT_EQ(lines.RainbowTopX, expectedTop) << "frame " << frame;
    ASSERT_EQ(lines.RainbowBottomX, expectedBottom) << "frame " << frame;
    Frame();
    for (int row : {UpperRainbowRow, LowerRainbowRow}) {
      for (int c = 0; c < ScreenWidth; ++c) {
        // A non-zero pixel in every column of both rows shows that the 2640-wide strip spans all
        // 640 columns at every position, from -2000 up to -20.
        ASSERT_NE(platform.layer.raster().ScreenPixel(c, row), 0u) << "frame " << frame << " row " << row;
      }
    }
  }
}

TEST_F(RainbowFixture, AFrameWhoseScreenBlockFailsLeavesLinesAndStarsWhereTheyWere) {
  for (int i = 0; i < 3; ++i) Frame();
  const RainbowLines linesBefore = lines;
  const Starfield starsBefore = stars;
  const Colour marker = RgbColour(1, 2, 3);
  // The marker shows whether any pixel is written, and the fill still works because the failure is
  // set only afterwards.
  platform.layer.FillScreen(marker);

  platform.backend.FailDrawing(ScreenTarget());
  DrawRainbowLines(lines, stars, platform.layer);
  EXPECT_EQ(lines.RainbowTopX, linesBefore.RainbowTopX);
  EXPECT_EQ(lines.RainbowBottomX, linesBefore.RainbowBottomX);
  for (int layer = 0; layer < StarLayers; ++layer) {
    for (int i = 0; i < StarsPerLayer; ++i) {
      ASSERT_EQ(stars.StarTable[layer][i].X, starsBefore.StarTable[layer][i].X) << layer << "/" << i;
    }
  }
  for (Colour pixel : platform.layer.raster().BackBuffer()) ASSERT_EQ(pixel, marker);
  EXPECT_FALSE(platform.layer.raster().BlockOpen());

  // The next good frame draws where the failed one would have.
  platform.backend.FailDrawing(ScreenTarget(), false);
  Frame();
  EXPECT_EQ(ColumnsNotShowingStripAt(platform.layer, UpperRainbowRow, -2000 + 3 * 20), 0);
  EXPECT_EQ(ColumnsNotShowingStripAt(platform.layer, LowerRainbowRow, -500 - 3 * 20), 0);
}

TEST_F(RainbowFixture, WithoutTheStripImageLinesStayInvisibleButStillMoveAndStarsStillDraw) {
  // Without the strip image the lines must draw nothing, yet their positions must keep moving.
  platform.layer.ReleaseImage(RainbowStripImage);
  // One star parked where it is sure to show.
  stars.StarTable[2][0].X = 320;
  stars.StarTable[2][0].Y = 200;
  Frame();
  // One frame moved the positions as usual, to -2000 + 20 and -500 - 20.
  EXPECT_EQ(lines.RainbowTopX, -1980);
  EXPECT_EQ(lines.RainbowBottomX, -520);
  for (int c = 0; c < ScreenWidth; ++c) {
    ASSERT_EQ(platform.layer.raster().ScreenPixel(c, UpperRainbowRow), 0u);
    ASSERT_EQ(platform.layer.raster().ScreenPixel(c, LowerRainbowRow), 0u);
  }
  // A white pixel here shows the starfield still draws when the strip is gone.
  EXPECT_EQ(platform.layer.raster().ScreenPixel(320, 200), RgbColour(255, 255, 255));
}

}  // namespace
}  // namespace invitro
