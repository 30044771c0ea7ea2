// The backdrop's per-frame steps must not touch the heap.  This test binary
// counts every allocation made while counting is switched on.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "backdrop/bands.h"
#include "backdrop/cube.h"
#include "backdrop/logo.h"
#include "backdrop/rainbow_lines.h"
#include "backdrop/starfield.h"
#include "intro/ids.h"
#include "support/headless_platform.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// Plain malloc and free behind the replaced operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting.load()) allocations.fetch_add(1);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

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

  allocations = 0;
  counting = true;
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
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  // The frames did run: the strip and the cube are on the screen.
  EXPECT_NE(platform.layer.raster().ScreenPixel(0, UpperRainbowRow), 0u);
  EXPECT_EQ(logo.LogoAngle, 40);
}

}  // namespace
}  // namespace invitro
