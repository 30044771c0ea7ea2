/*
 * Tests SwingLogo frame by frame. The angle climbs two degrees a frame and wraps at 360, and LogoX
 * swings between -192 and 208. The motion continues when the sprite, the screen or the screen
 * block is unavailable. The sprite is drawn on row zero with pure black keyed out over the band.
 */
#include "backdrop/logo.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "backdrop/bands.h"
#include "facts/shared_facts.h"
#include "support/headless_platform.h"

namespace invitro {
namespace {

TEST(SwingingLogo, XByFrame) {
  struct Case {
    int frame;
    int angle;
    int x;
  };
  // Each angle is twice the frame number modulo 360. The x values match 8 + 200 * sin(angle):
  // angle 2 gives 8 + 6.98, which rounds to 15, and 90 and 270 degrees give the extremes 208 and
  // -192.
  const Case cases[] = {
      {1, 2, 15},   {2, 4, 22},     {3, 6, 29}, {45, 90, 208},
      {90, 180, 8}, {135, 270, -192}, {180, 0, 8}, {181, 2, 15},
  };
  testing::HeadlessPlatform platform;
  SwingingLogo logo;
  int frame = 0;
  for (const Case& c : cases) {
    // Frames are counted across all cases, so each case runs only the frames past the previous
    // one, and the cases must be in ascending frame order.
    while (frame < c.frame) {
      SwingLogo(logo, platform.layer);
      ++frame;
    }
    EXPECT_EQ(logo.LogoAngle, c.angle) << "frame " << frame;
    EXPECT_EQ(RoundHalfEven(logo.LogoX), c.x) << "frame " << frame << " LogoX " << logo.LogoX;
  }
}

TEST(SwingingLogo, AngleStepsByTwoAndWrapsAt360) {
  testing::HeadlessPlatform platform;
  SwingingLogo logo;
  float lowest = 1e9f, highest = -1e9f;
  for (int frame = 1; frame <= 720; ++frame) {
    SwingLogo(logo, platform.layer);
    // The 720 frames cover two full swings, so the wrap at 360 is checked twice.
    ASSERT_EQ(logo.LogoAngle, (2 * frame) % 360) << "frame " << frame;
    lowest = std::min(lowest, logo.LogoX);
    highest = std::max(highest, logo.LogoX);
  }
  // The extremes at 90 and 270 degrees must reach 208 and -192 to within a few units in the last
  // place.
  EXPECT_FLOAT_EQ(lowest, -192.0f);
  EXPECT_FLOAT_EQ(highest, 208.0f);
}

// The angle keeps its pace even when nothing can be drawn.
TEST(SwingingLogo, AngleAdvancesWhenTheLogoCannotBeDrawn) {
  struct Case {
    const char* name;
    bool openScreen;
    bool makeSprite;
    bool failScreenBlocks;
  };
  const Case cases[] = {
      {"no logo sprite", true, false, false},
      {"screen blocks failing", true, true, true},
      {"no screen", false, false, false},
  };
  for (const Case& c : cases) {
    testing::HeadlessPlatform platform(1, c.openScreen);
    if (c.makeSprite) {
      ASSERT_NE(platform.layer.NewSprite(LogoSprite, 8, 8), 0);
    }
    if (c.failScreenBlocks) platform.backend.FailDrawing(ScreenTarget());
    SwingingLogo logo;
    for (int i = 0; i < 3; ++i) SwingLogo(logo, platform.layer);
    // After three frames each case must show the same 6 degrees and x of 29 that a drawable logo
    // shows, whichever resource is missing.
    EXPECT_EQ(logo.LogoAngle, 6) << c.name;
    EXPECT_EQ(RoundHalfEven(logo.LogoX), 29) << c.name;
  }
}

// A 4 x 3 logo, black except for a few pixels: black keys out to the band
// below it, every other pixel covers the band at full intensity.
TEST(SwingingLogo, IsDrawnOnRowZeroWithItsBlackKeyedOut) {
  testing::HeadlessPlatform platform;
  ASSERT_NE(platform.layer.NewSprite(LogoSprite, 4, 3), 0);
  struct Dot {
    int x, y;
    Colour colour;
  };
  const Dot dots[] = {
      {0, 0, RgbColour(255, 255, 255)},
      {3, 0, RgbColour(200, 10, 20)},
      {1, 1, RgbColour(1, 0, 0)},  // nearly black still counts as opaque
      {2, 2, RgbColour(0, 180, 90)},
  };
  ASSERT_NE(platform.layer.BeginDrawing(SpriteTarget(LogoSprite)), 0);
  // One-pixel boxes inside the sprite block paint the chosen dots, and the rest of the sprite
  // keeps its initial pixels, which the test expects to be keyed out.
  for (const Dot& d : dots) platform.layer.FillBox(d.x, d.y, 1, 1, d.colour);
  platform.layer.EndDrawing();

  platform.layer.FillScreen(0);
  // The bands are drawn first so that keyed-out pixels show BandColour rather than the zero fill.
  DrawBands(platform.layer);
  SwingingLogo logo;
  SwingLogo(logo, platform.layer);  // frame 1: x = 15
  const Raster& raster = platform.layer.raster();
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      Colour expected = BandColour;
      for (const Dot& d : dots) {
        if (d.x == x && d.y == y) expected = d.colour;
      }
      EXPECT_EQ(raster.ScreenPixel(15 + x, y), expected) << x << "," << y;
    }
  }
  // Columns 14 and 19 lie just outside the four-pixel logo at x = 15, which proves nothing is
  // drawn beside it.
  EXPECT_EQ(raster.ScreenPixel(14, 0), BandColour);
  EXPECT_EQ(raster.ScreenPixel(19, 0), BandColour);
}

}  // namespace
}  // namespace invitro
