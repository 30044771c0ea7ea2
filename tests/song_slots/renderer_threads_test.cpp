// The renderer threads: a real thread per playing slot, refilling the ring
// as a device on another thread moves the play cursor, stopped and joined
// by the program's thread.  Run under ThreadSanitizer by ./test.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "music/hidden_song_keys.h"
#include "support/fast_device_show.h"
#include "support/headless_platform.h"
#include "support/song_testing.h"
#include "support/tiny_mod.h"

namespace invitro {
namespace {

using Clock = std::chrono::steady_clock;
using testing::DirectRender;
using testing::SameAfterFirstFrame;
using testing::LoopingSong;

constexpr int HalfFrames = SongHalfBytes / SongBytesPerFrame;

template <typename Condition>
bool WaitFor(Condition condition) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(RendererThreadTest, TheSmallStackAskedForIsTheOneInForce) {
  VirtualSoundDevice device;
  SongSlots slots(device);
  ASSERT_TRUE(slots.OpenOutput());
  slots.LoadModuleFromMemory(0, LoopingSong(4));
  ASSERT_EQ(slots.PlayModule(0), 1);
  ASSERT_TRUE(WaitFor([] { return SongSlots::LastRendererStackInForce() != 0; }));
#ifdef _WIN32
  // Windows commits the size asked for and reserves its default range
  // around it; the reservation is what it reports, never less than asked.
  EXPECT_GE(SongSlots::LastRendererStackInForce(), SongSlots::RendererStackBytes());
#else
  EXPECT_EQ(SongSlots::LastRendererStackInForce(), SongSlots::RendererStackBytes());
#endif
  EXPECT_LT(SongSlots::RendererStackBytes(), std::size_t{8} << 20);  // not the default
}

TEST(RendererThreadTest, TheRendererRefillsEachHalfTheCursorLeavesInTime) {
  const auto bytes = LoopingSong(5);
  const int halves = 9;
  const auto expected = DirectRender(bytes, halves * HalfFrames);
  VirtualSoundDevice device;
  SongSlots slots(device);
  ASSERT_TRUE(slots.OpenOutput());
  slots.LoadModuleFromMemory(1, bytes);
  ASSERT_EQ(slots.PlayModule(1), 1);
  EXPECT_TRUE(slots.IsRendering(1));
  // The second half is due while the cursor is in the first.
  ASSERT_TRUE(WaitFor([&] { return slots.RefillCount(1) >= 1; }));
  for (int half = 1; half < halves; ++half) {
    device.Advance(HalfFrames);
    ASSERT_TRUE(WaitFor([&] { return slots.RefillCount(1) >= half + 1; }));
    EXPECT_EQ(slots.RefillCount(1), half + 1);  // one refill per half, never two
  }
  device.Advance(HalfFrames);
  EXPECT_TRUE(SameAfterFirstFrame(device.Played(), expected));
  slots.StopModules(1);
  EXPECT_FALSE(slots.IsRendering(1));
}

TEST(RendererThreadTest, StopReturnsOnlyOnceTheRendererHasEndedAndWithoutWaitingOutItsSleep) {
  VirtualSoundDevice device;
  SongSlots slots(device);
  ASSERT_TRUE(slots.OpenOutput());
  slots.LoadModuleFromMemory(0, LoopingSong(4));
  std::vector<double> stopMs;
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(slots.PlayModule(0), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(i % 4 * 3));
    const auto before = Clock::now();
    slots.StopModules(0);
    stopMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    EXPECT_FALSE(slots.IsRendering(0));
    EXPECT_FALSE(slots.StreamPlaying(0));
  }
  std::sort(stopMs.begin(), stopMs.end());
  // The renderer is woken at once: a stop costs far less than its 10 ms
  // sleep, except when a refill is under way.
  EXPECT_LT(stopMs[stopMs.size() / 2], 5.0);
}

TEST(RendererThreadTest, SwitchingSongsThousandsOfTimesWhileTheDeviceRuns) {
  testing::FastDeviceShow show;
  ASSERT_NO_FATAL_FAILURE(show.Start(4096));
  testing::HeadlessPlatform& p = show.platform;
  std::mt19937 random(7);
  // Thousands of switches; ThreadSanitizer slows every one of them a
  // hundredfold, so there a few dozen must do.
#if defined(__SANITIZE_THREAD__)
  constexpr int Switches = 40;
#else
  constexpr int Switches = 2000;
#endif
  int switches = 0;
  while (switches < Switches) {
    p.backend.ReleaseAllKeys();
    const auto& first = HiddenSongKeys[random() % HiddenSongKeys.size()];
    const auto& second = HiddenSongKeys[random() % HiddenSongKeys.size()];
    p.backend.HoldKey(first.keyCode);
    const bool two = random() % 4 == 0;
    if (two) p.backend.HoldKey(second.keyCode);
    const int expected = two ? std::max(first.slot, second.slot) : first.slot;
    p.layer.ReadKeyboard();
    HandleHiddenSongKeys(p.layer);
    ++switches;
    for (int slot = 0; slot <= 10; ++slot) {
      SCOPED_TRACE(slot);
      const bool on = slot == expected;
      ASSERT_EQ(p.layer.songs().IsPlaying(slot), on);
      ASSERT_EQ(p.layer.songs().StreamPlaying(slot), on);
      if (!on) {
        ASSERT_FALSE(p.layer.songs().IsRendering(slot));
      }
    }
    if (switches % 16 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(switches % 13));
  }
  // The window-close path: everything stopped and freed while playing.
  p.layer.Close();
  show.StopDevice();
  for (int slot = 0; slot <= 10; ++slot) EXPECT_FALSE(p.layer.songs().IsRendering(slot));
}

}  // namespace
}  // namespace invitro
