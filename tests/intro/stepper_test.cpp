// The show one display frame at a time: the same frames, in the same order,
// as StartUp draws them, with the pauses kept by the clock instead of a
// blocking wait.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "facts/shared_facts.h"
#include "intro/startup.h"
#include "intro/stepper.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "platform/virtual_sound_device.h"
#include "support/frame_digest.h"

namespace invitro {
namespace {

// One run of the show with a fixed seed, every presented frame's digest
// kept, and the given keys held over presented-frame ranges.
struct ShowRun {
  explicit ShowRun(int escapeAtFrame) : backend(5) {
    backend.SetFrameSink([this](int, std::span<const Colour> pixels) {
      digests.push_back(testing::PixelDigest(pixels));
    });
    backend.HoldKeyDuringFrames(key::Z, SplashFrames + 20, SplashFrames + 21);
    backend.HoldKeyDuringFrames(key::Escape, escapeAtFrame, escapeAtFrame);
  }
  HeadlessBackend backend;
  VirtualSoundDevice sound;
  std::unique_ptr<Intro> intro = std::make_unique<Intro>();
  std::vector<std::uint64_t> digests;
};

TEST(IntroStepper, ShowsStartUpsFramesOnePerStepAndWaitsOutThePausesByTheClock) {
  // A loop frame well past a scroller pause, so the clock's part shows.
  constexpr int EscapeFrame = SplashFrames + 330;
  ShowRun whole(EscapeFrame);
  {
    PlatformLayer platform(whole.backend, whole.sound);
    StartUp(*whole.intro, platform);
  }
  ASSERT_EQ(static_cast<int>(whole.digests.size()), EscapeFrame);

  // A display frame that goes by inside a pause: 20 ms, so that each second
  // ends exactly on a step as a blocking pause ends.
  constexpr int WaitMilliseconds = 20;
  ShowRun stepped(EscapeFrame);
  int steps = 0, waits = 0, shownBeforeLoop = 0;
  {
    PlatformLayer platform(stepped.backend, stepped.sound);
    IntroStepper stepper(*stepped.intro, platform);
    for (;;) {
      const int before = stepped.backend.PresentedFrames();
      const bool going = stepper.Step();
      ++steps;
      const int presented = stepped.backend.PresentedFrames() - before;
      ASSERT_LE(presented, 1) << "step " << steps;
      if (!going) break;
      if (presented == 0) {
        ++waits;
        stepped.backend.AdvanceClock(WaitMilliseconds);
      }
      if (stepped.backend.PresentedFrames() == FirstLoopFrame && presented == 1) {
        shownBeforeLoop = stepper.ShownFrames();
      }
      ASSERT_LT(steps, 10000) << "the show never ended";
    }
    EXPECT_TRUE(stepper.Ended());
    EXPECT_FALSE(stepper.Step());
  }
  EXPECT_EQ(stepped.digests, whole.digests);
  EXPECT_EQ(waits, (StartUpPauseMilliseconds + SplashPauseMilliseconds) / WaitMilliseconds)
      << "both pauses in 20 ms steps";
  EXPECT_EQ(stepped.backend.PausedMilliseconds(), 0) << "a step never blocks";
  // The viewer saw the splash, then its last frame for the pause's steps.
  EXPECT_EQ(shownBeforeLoop, FirstLoopFrame + SplashPauseMilliseconds / WaitMilliseconds);
  // Escape went through the same orderly end.
  EXPECT_FALSE(stepped.backend.WindowOpen());
  EXPECT_FALSE(stepped.sound.IsOpen());
}

TEST(IntroStepper, EndsAtOnceWhenTheSoundCannotBePrepared) {
  ShowRun run(1);
  run.sound.FailOpen();
  PlatformLayer platform(run.backend, run.sound);
  IntroStepper stepper(*run.intro, platform);
  EXPECT_FALSE(stepper.Step());
  ASSERT_EQ(run.backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(run.backend.MessageBoxes()[0].text, "Sound could not be initialized, quitting!");
  EXPECT_EQ(stepper.ShownFrames(), 0);
}

}  // namespace
}  // namespace invitro
