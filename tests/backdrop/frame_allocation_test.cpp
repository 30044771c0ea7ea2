// None of the backdrop's per-frame steps may touch the heap.  Each step runs
// on its own, so a failure names the step; the frame loop's own test covers
// the whole frame in its order.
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

struct Backdrop {
  Backdrop() {
    InitStarfield(stars, platform.layer);
    BuildRainbowStrip(lines, platform.layer);
    EXPECT_NE(platform.layer.NewSprite(LogoSprite, 64, 32), 0);
    InitCubeVertices(cube);
  }
  testing::HeadlessPlatform platform{5};
  Starfield stars;
  RainbowLines lines;
  SwingingLogo logo;
  Cube cube;
};

struct Step {
  const char* name;
  void (*run)(Backdrop&);
};

const Step Steps[] = {
    {"DrawBands", [](Backdrop& b) { DrawBands(b.platform.layer); }},
    {"SwingLogo", [](Backdrop& b) { SwingLogo(b.logo, b.platform.layer); }},
    {"DrawRainbowLines", [](Backdrop& b) { DrawRainbowLines(b.lines, b.stars, b.platform.layer); }},
    {"AdvanceCubeAngles", [](Backdrop& b) { AdvanceCubeAngles(b.cube); }},
    {"RotateCube", [](Backdrop& b) { RotateCube(b.cube, 0.2f, 0.3f, 0.1f); }},
    {"ProjectCube", [](Backdrop& b) { ProjectCube(b.cube); }},
    {"DrawCube", [](Backdrop& b) { DrawCube(b.cube, b.platform.layer); }},
};

TEST(BackdropFrame, NoStepAllocates) {
  for (const Step& step : Steps) {
    Backdrop backdrop;
    testing::CountAllocations allocations;
    for (int frame = 0; frame < 200; ++frame) step.run(backdrop);
    EXPECT_EQ(allocations.Count(), 0) << step.name;
  }
}

// The steps did run: the strip is on the screen and the logo has swung.
TEST(BackdropFrame, TheStepsDrawAndMove) {
  Backdrop backdrop;
  for (const Step& step : Steps) step.run(backdrop);
  EXPECT_NE(backdrop.platform.layer.raster().ScreenPixel(0, UpperRainbowRow), 0u);
  EXPECT_EQ(backdrop.logo.LogoAngle, 2);
}

}  // namespace
}  // namespace invitro
