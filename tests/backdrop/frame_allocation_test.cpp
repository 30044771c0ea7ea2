// The backdrop's per-frame steps must not touch the heap.  This test binary
// counts every allocation made while counting is switched on.
#include <gtest/gtest.h>

#include "backdrop/bands.h"
#include "backdrop/cube.h"
#include "backdrop/logo.h"
#include "backdrop/rainbow_lines.h"
#include "backdrop/starfield.h"
#include "facts/shared_facts.h"
#include "support/allocation_counter.h"
#include "support/headless_platform.h"


namespace invitro {
namespace {

TEST(BackdropFrame, AllocatesNothing) {
  testing::HeadlessPlatform platform(5);
  Starfield stars;
  RainbowLines lines;
  SwingingLogo logo;
  Cube cube;
  InitStarfield(stars, platform.layer);
  BuildRainbowStrip(lines, platform.layer);
  ASSERT_NE(platform.layer.NewSprite(LogoSprite, 64, 32), 0);
  InitCubeVertices(cube);

  testing::CountAllocations allocations;
  for (int frame = 0; frame < 200; ++frame) {
    platform.layer.FillScreen(0);
    DrawBands(platform.layer);
    SwingLogo(logo, platform.layer);
    DrawRainbowLines(lines, stars, platform.layer);
    AdvanceCubeAngles(cube);
    RotateCube(cube, cube.CubeAngleX, cube.CubeAngleY, cube.CubeAngleZ);
    ProjectCube(cube);
    DrawCube(cube, platform.layer);
  }
  EXPECT_EQ(allocations.Count(), 0);
  // The frames did run: the strip and the cube are on the screen.
  EXPECT_NE(platform.layer.raster().ScreenPixel(0, UpperRainbowRow), 0u);
  EXPECT_EQ(logo.LogoAngle, 40);
}

}  // namespace
}  // namespace invitro
