// Presents on a display whose refresh rate SDL cannot tell (Xvfb reports
// 0 Hz): the backend keeps them at 60 a second itself, asleep in between.
#include <gtest/gtest.h>

#include <time.h>

#include <chrono>

#include "open_screen.h"

namespace invitro::testing {
namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

TEST(SdlPacing, PresentsKeepToSixtyASecondWithoutSpinning) {
  OpenSdlScreen s;
  ASSERT_TRUE(s.ok);
  s.DrainEvents();
  EXPECT_EQ(s.backend.RefreshRate(), 60);
  EXPECT_TRUE(s.backend.PacesItself());
  for (int i = 0; i < 10; ++i) {
    s.backend.Present(s.black);
  }
  const auto start = Clock::now();
  const double cpuStart = ThreadCpuSeconds();
  int presents = 0;
  while (Clock::now() - start < std::chrono::milliseconds(1500)) {
    s.backend.Present(s.black);
    ++presents;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = ThreadCpuSeconds() - cpuStart;
  const double rate = presents / seconds;
  RecordProperty("presents_per_second", std::to_string(rate));
  RecordProperty("cpu_share", std::to_string(cpu / seconds));
  // Never faster than the display; a busy machine may make it slower.
  EXPECT_LE(rate, 61.5) << presents << " presents in " << seconds << " s";
  EXPECT_GE(rate, 30.0) << presents << " presents in " << seconds << " s";
  // The wait is a sleep: the presenting thread is mostly idle.
  EXPECT_LT(cpu / seconds, 0.5) << cpu << " s of CPU in " << seconds << " s";
}

TEST(SdlPacing, AfterAStallPresentsDoNotRushToCatchUp) {
  OpenSdlScreen s;
  ASSERT_TRUE(s.ok);
  s.DrainEvents();
  for (int i = 0; i < 5; ++i) {
    s.backend.Present(s.black);
  }
  // A long frame, twelve refreshes' worth, as when the program is held up.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto start = Clock::now();
  for (int i = 0; i < 6; ++i) {
    s.backend.Present(s.black);
  }
  const auto took = Clock::now() - start;
  // The first present goes at once, each following one a refresh later.
  EXPECT_GE(took, std::chrono::milliseconds(70)) << "presents burst after the stall";
}

}  // namespace
}  // namespace invitro::testing
