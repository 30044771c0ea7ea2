// A display that goes away mid-show, on the headless backend: the present
// waits for it, so the show picks up where it was rather than running on
// unseen, and a close request during the wait ends the intro at the next
// frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "facts/shared_facts.h"
#include "intro/startup.h"
#include "platform/display_loss.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "platform/virtual_sound_device.h"
#include "support/frame_digest.h"

namespace invitro {
namespace {

// The whole intro, from start-up, with every shown frame's number and
// digest; Escape is held from frame `lastFrame` so the run ends there.
struct ShownIntro {
  HeadlessBackend backend{5};
  VirtualSoundDevice sound;
  std::unique_ptr<Intro> intro = std::make_unique<Intro>();
  std::vector<std::pair<int, std::uint64_t>> shown;
  int status = -1;

  int Run(int lastFrame) {
    backend.SetFrameSink([this](int frame, std::span<const Colour> pixels) {
      shown.emplace_back(frame, testing::PixelDigest(pixels));
    });
    backend.HoldKeyDuringFrames(key::Escape, lastFrame, lastFrame);
    PlatformLayer platform(backend, sound);
    status = StartUp(*intro, platform);
    return status;
  }
};

TEST(DisplayLoss, TheShowWaitsForTheDisplayAndGoesOnFromTheFrameItWasShowing) {
  // Lost in the splash and in the frame loop for 5 s of retries: the frames
  // shown are the frames of a run without the loss, one for one, and the
  // wait moved the clock on instead of the show.
  constexpr int Retries = 50;
  constexpr int LastFrame = FirstLoopFrame + 200;
  ShownIntro clean;
  ASSERT_EQ(clean.Run(LastFrame), 0);
  ASSERT_EQ(clean.backend.PresentedFrames(), LastFrame);
  for (int lostAt : {100, FirstLoopFrame + 120}) {
    SCOPED_TRACE(lostAt);
    ShownIntro lost;
    lost.backend.LoseDisplay(lostAt, Retries);
    EXPECT_EQ(lost.Run(LastFrame), 0);
    EXPECT_EQ(lost.backend.FailedRebuilds(), Retries);
    EXPECT_EQ(lost.backend.LostMilliseconds(), Retries * DisplayLoss::RetryMilliseconds);
    EXPECT_EQ(lost.backend.ElapsedMilliseconds(),
              clean.backend.ElapsedMilliseconds() + Retries * DisplayLoss::RetryMilliseconds);
    EXPECT_EQ(lost.backend.PresentedFrames(), LastFrame);
    ASSERT_EQ(lost.shown.size(), clean.shown.size());
    for (std::size_t i = 0; i < clean.shown.size(); ++i) {
      ASSERT_EQ(lost.shown[i], clean.shown[i]) << "shown frame " << i + 1;
    }
  }
}

TEST(DisplayLoss, ACloseRequestDuringTheLossEndsTheIntroAtTheNextFrame) {
  // The display never returns; the viewer closes the window after three
  // failed rebuilds.  The waiting present gives up, shows nothing, and the
  // next frame's NextWindowEvent hands out the close request.
  for (int lostAt : {100, FirstLoopFrame + 120}) {
    SCOPED_TRACE(lostAt);
    ShownIntro lost;
    lost.backend.LoseDisplay(lostAt, 1'000'000, 3);
    EXPECT_EQ(lost.Run(FirstLoopFrame + 1000), 0);
    EXPECT_EQ(lost.backend.FailedRebuilds(), 3);
    EXPECT_EQ(lost.backend.PresentedFrames(), lostAt);
    ASSERT_FALSE(lost.shown.empty());
    EXPECT_EQ(lost.shown.back().first, lostAt - 1);
    EXPECT_FALSE(lost.backend.WindowOpen());
    EXPECT_EQ(lost.backend.Calls().back(), "CloseWindow");
  }
}

}  // namespace
}  // namespace invitro
