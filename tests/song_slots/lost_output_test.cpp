// The sound output goes away mid-show and comes back: the slots close it,
// try the default output once a second, and play on from their cursors;
// songs switch meanwhile.  The threaded case runs under ThreadSanitizer in
// ./test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "music/hidden_song_keys.h"
#include "support/fast_device_show.h"
#include "support/headless_platform.h"
#include "support/song_testing.h"
#include "support/tiny_mod.h"

namespace invitro {
namespace {

using testing::AllSilent;
using testing::DirectRender;
using testing::SameAfterFirstFrame;
using testing::Slice;
using testing::SteppedSlots;
using testing::LoopingSong;

TEST(LostOutputTest, TheOutputIsTriedOnceASecondAndTheSongPlaysOnFromItsCursor) {
  // The clock starts anywhere, just before its 49-day wrap too.
  for (std::uint32_t start : {0u, 123456u, 0xFFFFFFFFu - 1500u}) {
    SCOPED_TRACE(start);
    const auto bytes = LoopingSong(5);
    const auto expected = DirectRender(bytes, 90000);
    SteppedSlots s;
    ASSERT_EQ(s.slots.LoadModuleFromMemory(0, bytes), 1);
    ASSERT_EQ(s.slots.PlayModule(0), 1);
    std::vector<std::int16_t> heard = s.Play(30000);
    s.device.Remove();
    s.device.FailOpen();
    EXPECT_TRUE(s.Play(5000).empty());  // a removed device pulls nothing
    const int attemptsBefore = s.device.OpenAttempts();
    // Noticed at `start`; then one attempt at each whole second after it.
    const struct {
      std::uint32_t after;
      int attempts;
    } steps[] = {{0, 0}, {16, 0}, {999, 0}, {1000, 1}, {1016, 1}, {1999, 1}, {2000, 2}, {3500, 3}};
    for (const auto& step : steps) {
      s.slots.KeepOutput(start + step.after);
      EXPECT_TRUE(s.slots.OutputLost()) << step.after;
      EXPECT_FALSE(s.device.IsOpen()) << step.after;
      EXPECT_EQ(s.device.OpenAttempts() - attemptsBefore, step.attempts) << step.after;
    }
    EXPECT_TRUE(s.slots.IsPlaying(0));
    s.device.FailOpen(false);
    s.slots.KeepOutput(start + 4000);
    EXPECT_EQ(s.device.OpenAttempts() - attemptsBefore, 3);  // 3500 was the last try
    s.slots.KeepOutput(start + 4500);
    EXPECT_FALSE(s.slots.OutputLost());
    EXPECT_TRUE(s.device.IsOpen());
    s.slots.KeepOutput(start + 9000);  // an output that is there is left alone
    EXPECT_EQ(s.device.OpenAttempts() - attemptsBefore, 4);
    // Nothing skipped, nothing played twice: the song goes on from where
    // its cursor stood.
    const auto after = s.Play(60000);
    heard.insert(heard.end(), after.begin(), after.end());
    EXPECT_TRUE(SameAfterFirstFrame(heard, expected));
  }
}

TEST(LostOutputTest, ASongStartedWhileTheOutputIsGoneIsWhatPlaysWhenItReturns) {
  const auto first = LoopingSong(5);
  const auto second = LoopingSong(3);
  const auto expected = DirectRender(second, 40000);
  SteppedSlots s;
  ASSERT_EQ(s.slots.LoadModuleFromMemory(0, first), 1);
  ASSERT_EQ(s.slots.LoadModuleFromMemory(1, second), 1);
  s.slots.PlayModule(0);
  s.Play(10000);
  s.device.Remove();
  s.slots.KeepOutput(0);
  ASSERT_TRUE(s.slots.OutputLost());
  testing::ResetSharedMixer();
  ASSERT_EQ(s.slots.StopModules(0), 1);
  ASSERT_EQ(s.slots.PlayModule(1), 1);
  EXPECT_FALSE(s.slots.IsPlaying(0));
  EXPECT_TRUE(s.slots.StreamPlaying(1));
  s.slots.KeepOutput(1000);
  ASSERT_FALSE(s.slots.OutputLost());
  EXPECT_TRUE(SameAfterFirstFrame(s.Play(40000), expected));
}

TEST(LostOutputTest, KeysSwitchSongsWhileTheOutputIsGoneAndTheRenderersRun) {
  // The frames of the show on the headless backend (60 a second), hidden
  // song keys pressed every few frames, and a device thread pulling far
  // faster than real time.  The output goes away at frame 100 and can be
  // opened again from frame 400: the attempts fall on frames 160, 220,
  // 280, 340 and 400.
  testing::FastDeviceShow show;
  ASSERT_NO_FATAL_FAILURE(show.Start(2048));
  testing::HeadlessPlatform& p = show.platform;
  int expectedSlot = 0;
  for (int frame = 1; frame <= 500; ++frame) {
    p.backend.ReleaseAllKeys();
    if (frame % 7 == 0) {
      const auto& pressed = HiddenSongKeys[static_cast<std::size_t>(frame / 7) % HiddenSongKeys.size()];
      p.backend.HoldKey(pressed.keyCode);
      expectedSlot = pressed.slot;
    }
    p.layer.ReadKeyboard();
    HandleHiddenSongKeys(p.layer);
    if (frame == 100) p.sound.Remove();
    if (frame == 100) p.sound.FailOpen();
    if (frame == 400) p.sound.FailOpen(false);
    ASSERT_EQ(p.layer.PresentScreen(), 1);
    SCOPED_TRACE(frame);
    ASSERT_EQ(p.layer.songs().OutputLost(), frame >= 100 && frame < 400);
    for (int slot = 0; slot <= 10; ++slot) {
      ASSERT_EQ(p.layer.songs().StreamPlaying(slot), slot == expectedSlot) << slot;
    }
  }
  EXPECT_EQ(p.sound.OpenAttempts(), 1 + 5);
  show.StopDevice();
  // The song chosen last plays on the output that came back.
  p.sound.ClearPlayed();
  p.sound.Advance(44100);
  EXPECT_FALSE(AllSilent(p.sound.Played()));
  p.layer.Close();
  for (int slot = 0; slot <= 10; ++slot) EXPECT_FALSE(p.layer.songs().IsRendering(slot));
}

}  // namespace
}  // namespace invitro
