// A sprite painted in drawing blocks and then drawn: the screen shows exactly
// its pixels as they are after the painting, black keyed out, whatever the
// painting did (boxes, lines, images, gradients, black over colour and colour
// over black, across the stretches the raster keeps its runs in).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/raster.h"
#include "raster/raster_test_support.h"

namespace invitro {
namespace {

using testing::PatternPicture;

Colour Blended(Colour s, Colour d, int a) {
  const auto channel = [a](int sc, int dc) { return (sc * a + dc * (255 - a) + 127) / 255; };
  return RgbColour(channel(RedOf(s), RedOf(d)), channel(GreenOf(s), GreenOf(d)),
                   channel(BlueOf(s), BlueOf(d)));
}

// Draws sprite 5 at (x, y) over a patterned screen and checks every screen
// pixel against the sprite's pixels.
void ExpectDrawnAsPainted(Raster& raster, int x, int y, int intensity) {
  const Picture back = PatternPicture(ScreenWidth, ScreenHeight);
  ASSERT_TRUE(raster.SetImagePicture(99, back));
  ASSERT_TRUE(raster.BeginDrawing(ScreenTarget()));
  raster.DrawImageAt(99, 0, 0);
  raster.EndDrawing();
  ASSERT_TRUE(raster.DrawSprite(5, x, y, intensity));
  const Sprite* s = raster.FindSprite(5);
  for (int sy = 0; sy < ScreenHeight; ++sy) {
    for (int sx = 0; sx < ScreenWidth; ++sx) {
      const int px = sx - x, py = sy - y;
      const Colour under = back.pixels[static_cast<std::size_t>(sy) * ScreenWidth + sx];
      Colour expected = under;
      if (px >= 0 && py >= 0 && px < s->pixelWidth && py < s->pixelHeight) {
        const Colour p = s->pixels[static_cast<std::size_t>(py) * s->pixelWidth + px];
        if (p != TransparentColour) expected = Blended(p, under, intensity);
      }
      ASSERT_EQ(raster.ScreenPixel(sx, sy), expected)
          << "screen " << sx << "," << sy << " intensity " << intensity;
    }
  }
}

TEST(SpritePaint, DrawsThePixelsAsPaintedAfterEveryBlock) {
  Raster raster;
  ASSERT_TRUE(raster.NewSprite(5, 300, 40));
  ASSERT_TRUE(raster.SetImagePicture(7, PatternPicture(37, 9)));
  std::mt19937 random(11);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int block = 0; block < 60; ++block) {
    ASSERT_TRUE(raster.BeginDrawing(SpriteTarget(5)));
    for (int write = 0; write < 4; ++write) {
      const Colour colour = pick(0, 2) == 0 ? 0 : RgbColour(pick(0, 255), pick(0, 255), 1);
      switch (pick(0, 4)) {
        case 0: raster.FillBox(pick(-20, 300), pick(-5, 40), pick(1, 200), pick(1, 30), colour); break;
        case 1: raster.DrawLineXY(pick(-50, 350), pick(-10, 50), pick(-50, 350), pick(-10, 50), colour); break;
        case 2: raster.DrawImageAt(7, pick(-30, 300), pick(-8, 40)); break;
        case 3:  // a whole row blacked out, as a wipe does
          raster.FillBox(0, pick(0, 39), 300, 2, 0);
          break;
        case 4:
          raster.SetDrawingMode(GradientMode);
          raster.SetFrontColour(colour);
          raster.SetBackColour(0);
          raster.SetLinearGradient(0, 0, 300, 0);
          raster.FillBox(pick(0, 280), pick(0, 39), pick(1, 150), 1);
          raster.SetDrawingMode(SolidMode);
          break;
      }
    }
    raster.EndDrawing();
    if (block % 6 == 5) {
      const int x = pick(-100, 500), y = pick(-10, 470);
      ExpectDrawnAsPainted(raster, x, y, 255);
      ExpectDrawnAsPainted(raster, x, y, pick(1, 254));
    }
  }
}

// A sprite replaced by a smaller one under the same id while its block is
// open: the block's writes go to the new sprite and it draws as painted.
TEST(SpritePaint, ReplacedInsideTheBlock) {
  Raster raster;
  ASSERT_TRUE(raster.NewSprite(5, 300, 40));
  ASSERT_TRUE(raster.BeginDrawing(SpriteTarget(5)));
  raster.FillBox(0, 0, 300, 40, RgbColour(9, 9, 9));
  ASSERT_TRUE(raster.NewSprite(5, 70, 3));
  raster.FillBox(60, 1, 20, 1, RgbColour(200, 1, 1));
  raster.EndDrawing();
  ExpectDrawnAsPainted(raster, 3, 4, 255);
}

}  // namespace
}  // namespace invitro
