// A frame's pixel work allocates nothing: every operation the frame loop
// calls, run over objects made beforehand, leaves the heap alone.
#include <gtest/gtest.h>

#include "platform/raster.h"
#include "raster/raster_test_support.h"
#include "support/allocation_counter.h"


namespace invitro {
namespace {

using testing::PatternPicture;

// Every sprite and image the loop uses is made before counting starts, so the loop only reuses
// them.
TEST(FrameWork, AllocatesNothing) {
  Raster raster;
  ASSERT_TRUE(raster.SetSpritePicture(0, PatternPicture(400, 100)));
  ASSERT_TRUE(raster.SetSpritePicture(20, PatternPicture(640, 480)));
  ASSERT_TRUE(raster.SetSpritePicture(100, PatternPicture(1500, 25)));
  ASSERT_TRUE(raster.NewSprite(11, 510, 272));
  ASSERT_TRUE(raster.NewImage(1, 2640, 1));
  ASSERT_TRUE(raster.SetImagePicture(1000, PatternPicture(512, 96)));
  ASSERT_TRUE(raster.CopyImageRegion(1000, 2000, 0, 0, 16, 16));
  ASSERT_TRUE(raster.SetSpriteDisplaySize(20, 8704, 8544));

  // Counts heap allocations from here until Count is read.
  testing::CountAllocations allocations;
  for (int frame = 0; frame < 3; ++frame) {
    raster.FillScreen(0);
    raster.DrawSprite(20, -4032, -4032, 2 + frame);
    ASSERT_TRUE(raster.BeginDrawing(ScreenTarget()));
    raster.FillBox(0, 0, 640, 101, RgbColour(0, 51, 100));
    raster.EndDrawing();
    raster.DrawSprite(0, -192 + frame, 0, 255);
    ASSERT_TRUE(raster.BeginDrawing(ScreenTarget()));
    raster.DrawImageAt(1, -2000 + 20 * frame, 101);
    raster.FillBox(300, 200, 1, 1, RgbColour(255, 255, 255));
    raster.DrawLineXY(-5000, 100, 700, 300 + frame, RgbColour(255, 255, 255));
    raster.EndDrawing();
    // Image 2000 was made by the copy before counting, so these copies write into it and allocate
    // nothing.
    ASSERT_TRUE(raster.CopyImageRegion(1000, 2000, 16 * (frame + 3), 16, 16, 16));
    ASSERT_TRUE(raster.BeginDrawing(SpriteTarget(11)));
    raster.DrawImageAt(2000, 16 * frame, 32);
    raster.FillBox(0, 0, 510, 2, RgbColour(1, 1, 1));
    raster.EndDrawing();
    raster.DrawSprite(11, 65, 110, 255);
    // The clip picks 32-pixel-wide cells out of the 1500 x 25 strip, one per draw.
    for (int i = 0; i < 22; ++i) {
      raster.SetSpriteClip(100, 32 * i, 0, 32, 25);
      raster.DrawSprite(100, -30 + 32 * i, 410 + i % 3, 255);
    }
  }
  EXPECT_EQ(allocations.Count(), 0);
  // The frame did draw: cell 20 of the strip lies at (610, 412) on screen.
  EXPECT_EQ(raster.ScreenPixel(620, 420), RgbColour(650 & 0xFF, 8, 3));
}

// Checks that the counter sees allocations at all, so the zero above is a real result.
TEST(FrameWork, CountingSeesAllocations) {
  Raster raster;
  testing::CountAllocations allocations;
  ASSERT_TRUE(raster.NewImage(3, 4, 4));
  EXPECT_GT(allocations.Count(), 0);
}

}  // namespace
}  // namespace invitro
