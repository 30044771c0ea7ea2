// The frame loop's steps, frame by frame: layering and no heap allocation
// while a frame is drawn.
#include <gtest/gtest.h>

#include <memory>

#include "backdrop/cube.h"
#include "facts/shared_facts.h"
#include "intro/frame_loop.h"
#include "intro/startup.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "platform/virtual_sound_device.h"
#include "support/allocation_counter.h"


namespace invitro {
namespace {

struct PreparedIntro {
  HeadlessBackend backend{11};
  VirtualSoundDevice sound;
  std::unique_ptr<Intro> intro = std::make_unique<Intro>();
  std::unique_ptr<PlatformLayer> platform = std::make_unique<PlatformLayer>(backend, sound);

  PreparedIntro() {
    EXPECT_TRUE(PrepareIntro(*intro, *platform));
    InitCubeVertices(intro->cube);
  }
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
  run.backend.HoldKey(key::Escape);
  EXPECT_EQ(FrameLoop(*run.intro, *run.platform), StageEnd::Finished);
  EXPECT_EQ(run.backend.PresentedFrames(), 1);
}

}  // namespace
}  // namespace invitro
