// The song slots refilled from a page's frames instead of renderer threads:
// what is heard while the frames come, while the show skips its steps, and
// when the frames stop but the output pulls on; and the underrun count.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/frame_driven_refills.h"
#include "support/song_testing.h"
#include "support/tiny_mod.h"

namespace invitro {
namespace {

using testing::AllSilent;
using testing::DirectRender;
using testing::ResetSharedMixer;
using testing::SameAfterFirstFrame;
using testing::TinyMod;

constexpr int FrameSamples = SoundRate / 60;  // sample frames in a 60 Hz frame
constexpr int PullFrames = 1024;              // what the browser's output pulls at a time

TinyMod LoopingMod() {
  TinyMod mod;
  mod.orders = 5;
  mod.jumps = {{3, 1}};
  return mod;
}

// The page as its one thread runs it: a clock, browser frames when they
// come, and the output pulling through its hook in between.
struct Page {
  explicit Page(std::uint32_t staleMilliseconds = FrameDrivenRefills::StaleMilliseconds)
      : refills(slots, staleMilliseconds) {
    slots.OpenOutput();
    for (int slot : {0, 1}) slots.LoadModuleFromMemory(slot, song);
  }
  // One browser frame's worth of time; `frame` says whether a frame came.
  void Tick(bool frame) {
    if (frame) refills.Frame(now);
    pending += FrameSamples;
    while (pending >= PullFrames) {
      refills.BeforePull(PullFrames, now);
      device.Advance(PullFrames);
      pending -= PullFrames;
    }
    now += 1000 / 60;
  }
  const std::vector<std::uint8_t> song = LoopingMod().Bytes();
  VirtualSoundDevice device;
  SongSlots slots{device};
  FrameDrivenRefills refills;
  std::uint32_t now = 5000;
  int pending = 0;
};

TEST(FrameDrivenRefillsTest, TheSongIsHeardWholeWhateverTheFramesDo) {
  // 8 s of a song, each case a pattern of browser frames: the frames come
  // every time; the show skips its steps for 300 ms (its frames still come,
  // so nothing changes here); the frames stop for 1.5 s, longer than the
  // ring, while the output pulls on, which then refills by itself.
  struct Case {
    const char* what;
    int stopFrom;
    int stopTo;  // 60 Hz frames without a browser frame
  };
  for (const Case& c : {Case{"every frame", 0, 0}, Case{"frames stopped for 1.5 s", 100, 190},
                        Case{"frames stopped from the start", 1, 400}}) {
    SCOPED_TRACE(c.what);
    const int frames = 8 * 60;
    const int heard = frames * FrameSamples / PullFrames * PullFrames;
    ResetSharedMixer();
    const auto expected = DirectRender(LoopingMod().Bytes(), heard);
    ASSERT_FALSE(AllSilent(expected));
    Page page;
    ResetSharedMixer();
    page.refills.Frame(page.now);
    ASSERT_EQ(page.slots.PlayModule(0), 1);
    for (int f = 0; f < frames; ++f) page.Tick(f < c.stopFrom || f >= c.stopTo);
    EXPECT_EQ(page.refills.Underruns(), 0);
    ASSERT_EQ(page.device.Played().size(), expected.size());
    EXPECT_TRUE(SameAfterFirstFrame(page.device.Played(), expected));
  }
}

TEST(FrameDrivenRefillsTest, UnderrunsAreCountedWhenNothingRefills) {
  // Without the pulls' own refills, frames that stop for longer than the ring let the
  // position run into a half still due (from half a ring on it may, where
  // the position stood decides): that is what the count is for.  Shorter
  // stops, and song switches between frames, count none.
  struct Case {
    const char* what;
    int stoppedFrames;
    bool expectUnderrun;
  };
  for (const Case& c : {Case{"0.25 s", 15, false}, Case{"0.5 s", 30, false}, Case{"1.25 s", 75, true},
                        Case{"2 s", 120, true}}) {
    SCOPED_TRACE(c.what);
    Page page(UINT32_MAX);
    page.refills.Frame(page.now);
    ASSERT_EQ(page.slots.PlayModule(0), 1);
    for (int f = 0; f < 90; ++f) {
      page.Tick(true);
      // A song switch between two frames, as a hidden key makes one.
      if (f == 40) {
        ASSERT_EQ(page.slots.PlayModule(1), 1);
      }
      if (f == 70) {
        ASSERT_EQ(page.slots.PlayModule(0), 1);
      }
    }
    ASSERT_EQ(page.refills.Underruns(), 0);
    for (int f = 0; f < c.stoppedFrames; ++f) page.Tick(false);
    page.Tick(true);
    EXPECT_EQ(page.refills.Underruns() > 0, c.expectUnderrun);
  }
}

TEST(FrameDrivenRefillsTest, FramesRenderTheHalvesAndSayWhenTheyDid) {
  // No renderer thread: the slot renders only when a frame (or a pull)
  // runs the rule, and Frame reports the frames that rendered a half.
  Page page(UINT32_MAX);
  ASSERT_EQ(page.slots.PlayModule(0), 1);
  EXPECT_EQ(page.slots.RefillCount(0), 0);
  EXPECT_TRUE(page.refills.Frame(page.now));  // the second half, at once
  EXPECT_EQ(page.slots.RefillCount(0), 1);
  EXPECT_FALSE(page.refills.Frame(page.now));
  int rendering = 0;
  for (int f = 0; f < 120; ++f) {
    page.Tick(false);
    if (page.refills.Frame(page.now)) ++rendering;
  }
  // 2 s of sound is three or four halves of 0.58 s.
  EXPECT_GE(rendering, 3);
  EXPECT_LE(rendering, 4);
  EXPECT_EQ(page.slots.RefillCount(0), 1 + rendering);
}

}  // namespace
}  // namespace invitro
