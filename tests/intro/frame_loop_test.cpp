// The frame loop's steps, frame by frame: layering and no heap allocation
// while a frame is drawn, for the whole frame and for each of its steps
// (intro/frame_steps.h) alone, so that a failure names the step.
#include <gtest/gtest.h>

#include <utility>

#include "backdrop/cube.h"
#include "backdrop/rainbow_lines.h"
#include "facts/shared_facts.h"
#include "intro/frame_loop.h"
#include "intro/frame_steps.h"
#include "intro/startup.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "platform/virtual_sound_device.h"
#include "support/allocation_counter.h"
#include "support/main_screen.h"

namespace invitro {
namespace {

struct PreparedIntro : testing::MainScreen {
  PreparedIntro() { EXPECT_TRUE(started); }
};

TEST(FrameLoop, DrawsAFrameWithoutTouchingTheHeap) {
  PreparedIntro run;
  // Warm up: the first frames may size buffers that are then reused; run
  // long enough to pass a typewriter page, a wipe and a scroller pause.
  for (int i = 0; i < 900; ++i) ASSERT_EQ(RunFrame(*run.intro, *run.platform), FrameResult::Continue);
  testing::CountAllocations allocations;
  for (int i = 0; i < 2000; ++i) RunFrame(*run.intro, *run.platform);
  EXPECT_EQ(allocations.Count(), 0);
}

TEST(FrameLoop, NoStepOfTheFrameTouchesTheHeap) {
  PreparedIntro run;
  for (int i = 0; i < 900; ++i) ASSERT_EQ(RunFrame(*run.intro, *run.platform), FrameResult::Continue);
  for (const FrameStep& step : FrameSteps) {
    testing::CountAllocations allocations;
    for (int i = 0; i < 200; ++i) step.run(*run.intro, *run.platform);
    EXPECT_EQ(allocations.Count(), 0) << step.name;
  }
}

// The steps run alone do their work: the logo swings and the rainbow lines
// are drawn over the black.
TEST(FrameLoop, TheStepsDrawAndMoveOnTheirOwn) {
  PreparedIntro run;
  const int angle = run.intro->logo.LogoAngle;
  for (const FrameStep& step : FrameSteps) {
    if (step.name != "PresentScreen") step.run(*run.intro, *run.platform);
  }
  EXPECT_NE(run.platform->raster().ScreenPixel(0, UpperRainbowRow), RgbColour(0, 0, 0));
  EXPECT_NE(run.intro->logo.LogoAngle, angle);
}

// The splash leaves the cube at its corners; the first frame turns it once.
TEST(FrameLoop, TheFirstFrameTurnsTheCubeOnceFromItsCorners) {
  PreparedIntro run;
  ASSERT_EQ(RunFrame(*run.intro, *run.platform), FrameResult::Continue);
  const Cube& cube = run.intro->cube;
  EXPECT_EQ(cube.CubeAngleX, 0.02f);
  EXPECT_EQ(cube.CubeAngleY, 0.03f);
  EXPECT_EQ(cube.CubeAngleZ, 0.01f);
  const std::pair<int, int> expected[8] = {{236, 158}, {406, 159}, {408, 327}, {237, 331},
                                           {369, 195}, {267, 195}, {267, 298}, {370, 297}};
  for (int i = 0; i < 8; ++i) {
    const std::pair<int, int> drawn{RoundHalfEven(cube.CubeProjected[i].x), RoundHalfEven(cube.CubeProjected[i].y)};
    EXPECT_EQ(drawn, expected[i]) << "vertex " << i;
  }
}

TEST(FrameLoop, LayersBandsUnderTheScrollerAndTheScrollerOverEverything) {
  PreparedIntro run;
  for (int i = 0; i < 400; ++i) RunFrame(*run.intro, *run.platform);
  const auto& raster = run.platform->raster();
  // Bottom band rows below the scroller's reach keep the band colour; the
  // rows between the rainbow lines never do.
  for (int x = 0; x < 640; x += 37) {
    EXPECT_EQ(raster.ScreenPixel(x, 479), BandColour) << x;
    EXPECT_NE(raster.ScreenPixel(x, 200), BandColour) << x;
  }
}

TEST(FrameLoop, EscapeEndsTheLoopAfterThePresentedFrame) {
  PreparedIntro run;
  const int splashFrames = run.backend.PresentedFrames();
  run.backend.HoldKey(key::Escape);
  EXPECT_EQ(FrameLoop(*run.intro, *run.platform), StageEnd::Finished);
  EXPECT_EQ(run.backend.PresentedFrames(), splashFrames + 1);
}

}  // namespace
}  // namespace invitro
