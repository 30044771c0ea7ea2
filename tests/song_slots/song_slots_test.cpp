// The song slots on a virtual device whose refills run in step with its
// play cursor: what is played, where the player stands, and bad input.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "support/song_testing.h"
#include "support/tiny_mod.h"

namespace invitro {
namespace {

using testing::AllSilent;
using testing::DirectRender;
using testing::SameAfterFirstFrame;
using testing::Slice;
using testing::SteppedSlots;
using testing::TinyMod;

// Tests step the device in whole halves so that each step carries the play cursor across exactly
// one refill of the ring.
constexpr int HalfFrames = SongHalfBytes / SongBytesPerFrame;  // 25600

// The jump at order 3 goes back to order 1, so orders 1 to 3 repeat forever and order 4 is never
// reached; the song never ends, and tests can play it as long as they like and still expect sound.
TinyMod LoopingMod() {
  TinyMod mod;
  mod.orders = 5;
  mod.jumps = {{3, 1}};
  return mod;
}

TEST(SongSlotsTest, PlayedSoundIsTheSongFromItsStartHalfAfterHalf) {
  // A started song plays exactly what libmodplug renders under the settings
  // table, across every refill of the ring, whatever the step size of the
  // device: the ring never runs dry and no half is played twice.
  const auto bytes = LoopingMod().Bytes();
  // The extra 1234 frames make the run end partway into a half, so the last refill is only partly
  // played.
  const int total = 10 * HalfFrames + 1234;
  const auto expected = DirectRender(bytes, total);
  ASSERT_FALSE(AllSilent(expected));
  // 735 does not divide a half, so steps straddle refill boundaries at shifting offsets. 44100 is
  // longer than one half but shorter than two. HalfFrames lines up with the refills, and total
  // plays everything in one call. For step 735: 349 full steps cover 256515 frames, and a last
  // step of 719 reaches 257234.
  for (int step : {735, 44100, HalfFrames, total}) {
    SCOPED_TRACE(step);
    SteppedSlots s;
    ASSERT_EQ(s.slots.LoadModuleFromMemory(0, bytes), 1);
    ASSERT_EQ(s.slots.PlayModule(0), 1);
    std::vector<std::int16_t> played;
    for (int done = 0; done < total; done += step) {
      // The min trims the last step so exactly total frames are played, which the size check below
      // relies on.
      auto part = s.Play(std::min(step, total - done));
      played.insert(played.end(), part.begin(), part.end());
    }
    ASSERT_EQ(played.size(), expected.size());
    // The first frame is left out of the comparison because the player's carried-over
    // noise-reduction memory can change it.
    EXPECT_TRUE(SameAfterFirstFrame(played, expected));
  }
}

// PlayModule fills the first half itself before it returns, so the ring already holds the song's
// start while the cursor stands at 0.
TEST(SongSlotsTest, PlayModuleRendersTheFirstHalfAndStartsTheStreamAtTheRingStart) {
  const auto bytes = LoopingMod().Bytes();
  const auto expected = DirectRender(bytes, HalfFrames);
  SteppedSlots s;
  s.slots.LoadModuleFromMemory(2, bytes);
  EXPECT_FALSE(s.slots.StreamPlaying(2));
  // A loaded slot that has not been started feeds only silence to the device.
  EXPECT_TRUE(AllSilent(s.Play(100)));  // loaded, not playing
  ASSERT_EQ(s.slots.PlayModule(2), 1);
  EXPECT_TRUE(s.slots.IsPlaying(2));
  EXPECT_TRUE(s.slots.StreamPlaying(2));
  EXPECT_EQ(s.slots.PlayCursor(2), 0);
  // SongRingBytes / 2 is the whole ring counted in 16-bit samples.
  std::vector<std::int16_t> ring(SongRingBytes / 2);
  ASSERT_TRUE(s.slots.CopyRing(2, ring));
  EXPECT_TRUE(SameAfterFirstFrame(Slice(ring, 0, HalfFrames), expected));
}

TEST(SongSlotsTest, StopKeepsThePositionAndPlayResumesFromWhereRenderingStopped) {
  const auto bytes = LoopingMod().Bytes();
  const auto expected = DirectRender(bytes, 4 * HalfFrames);
  SteppedSlots s;
  s.slots.LoadModuleFromMemory(0, bytes);
  s.slots.PlayModule(0);
  s.Play(1000);  // the second half is rendered before this step
  ASSERT_EQ(s.slots.StopModules(0), 1);
  EXPECT_FALSE(s.slots.IsPlaying(0));
  EXPECT_FALSE(s.slots.StreamPlaying(0));
  EXPECT_TRUE(AllSilent(s.Play(5000)));  // a stopped stream is silent at once
  // Stopping throws away what was left unplayed in the first two halves. Playback goes on from
  // where the renderer stopped, the third half, and not from the cursor, which is why the exact
  // comparison starts at 2 * HalfFrames with the first frame included.
  ASSERT_EQ(s.slots.PlayModule(0), 1);   // no rewind: two halves were rendered
  EXPECT_TRUE(s.Play(HalfFrames) == Slice(expected, 2 * HalfFrames, HalfFrames));
}

TEST(SongSlotsTest, BackwardJumpsAreFollowedForeverAndTheRestartPositionIsNeverUsed) {
  // Each order lasts longer than a half, so reading the player's order after
  // every refill sees every order it passes through.
  struct Case {
    const char* name;
    int orders;
    int restart;
    std::vector<std::pair<int, int>> jumps;
    // Orders outside this set must get no visits once the first pass is over, including those
    // before the jump target and those after the jump.
    std::set<int> loop;  // the orders it keeps visiting
  };
  const Case cases[] = {
      {"jump back to an earlier order", 6, 0, {{4, 1}}, {1, 2, 3, 4}},
      {"jump to the order it is in", 4, 1, {{2, 2}}, {2}},
      {"main song's shape: 20 back to 1, order 21 unplayed", 22, 1, {{20, 1}},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TinyMod mod;
    mod.orders = c.orders;
    mod.restart = c.restart;
    mod.jumps = c.jumps;
    SteppedSlots s;
    ASSERT_EQ(s.slots.LoadModuleFromMemory(0, mod.Bytes()), 1);
    s.slots.PlayModule(0);
    // One full pass through the orders plus two halves of margin, so the warm-up below is sure to
    // have passed the first jump before counting starts.
    const int halvesPerPass = c.orders * TinyMod::OrderFrames / HalfFrames + 2;
    s.Play(halvesPerPass * HalfFrames);  // past the first jump
    std::vector<int> visits(static_cast<std::size_t>(c.orders), 0);
    for (int i = 0; i < 3 * halvesPerPass; ++i) {
      s.Play(HalfFrames);
      const int order = s.slots.CurrentOrder(0);
      ASSERT_GE(order, 0);
      // A looping song never stands past its last order; the header's restart value (1 in two
      // cases) plays no part.
      ASSERT_LT(order, c.orders);
      ++visits[order];
    }
    for (int order = 0; order < c.orders; ++order) {
      SCOPED_TRACE(order);
      if (c.loop.count(order)) {
        EXPECT_GT(visits[order], 0);
      } else {
        EXPECT_EQ(visits[order], 0);
      }
    }
    EXPECT_FALSE(AllSilent(s.Play(HalfFrames)));
  }
}

// With no jump the song runs off its last order. It must then fade out instead of wrapping to the
// restart position, while the slot and stream still report playing.
TEST(SongSlotsTest, AnEndedSongFadesOutOverAHundredMillisecondsThenStaysSilentWhilePlaying) {
  TinyMod mod;  // three orders, no jump; a restart position of 0 in the header
  mod.orders = 3;
  mod.restart = 0;
  const int end = mod.orders * TinyMod::OrderFrames;
  SteppedSlots s;
  s.slots.LoadModuleFromMemory(0, mod.Bytes());
  s.slots.PlayModule(0);
  const auto played = s.Play(end + 20 * HalfFrames);
  int lastSound = -1;
  // Samples are interleaved stereo, so i / 2 is the frame index of the latest nonzero sample.
  for (int i = 0; i < static_cast<int>(played.size()); ++i) {
    if (played[i] != 0) lastSound = i / 2;
  }
  EXPECT_FALSE(AllSilent(Slice(played, end - 4410, 4410)));  // sounding up to its end
  // 4410 frames is 100 ms at 44100 frames per second, and 441 frames gives a 10 ms tolerance
  // either way.
  EXPECT_GE(lastSound, end + 4410 - 441);                    // then about 100 ms of fade
  EXPECT_LE(lastSound, end + 4410 + 441);
  EXPECT_TRUE(s.slots.IsPlaying(0));
  EXPECT_TRUE(s.slots.StreamPlaying(0));
  EXPECT_EQ(s.slots.CurrentOrder(0), mod.orders);  // ran off the end, not wrapped
}

TEST(SongSlotsTest, RewindIsAFullResetToTheSongsStart) {
  // The song sets speed 3 and tempo 150 in its second order; it is stopped
  // mid-song or after its end, rewound and played again.
  TinyMod mod;
  mod.orders = 3;
  mod.laterSpeed = 3;
  mod.laterTempo = 150;
  const auto bytes = mod.Bytes();
  const auto expected = DirectRender(bytes, HalfFrames);
  struct Case {
    const char* name;
    int framesBeforeStop;
    int position;
  };
  // Negative positions, down to INT_MIN, must clamp to order 0 without overflowing.
  const Case cases[] = {
      {"mid-song", TinyMod::OrderFrames + 2 * HalfFrames, 0},
      {"after its end", 12 * HalfFrames, 0},
      {"negative position counts as 0", TinyMod::OrderFrames + 2 * HalfFrames, -1},
      {"most negative position", TinyMod::OrderFrames + 2 * HalfFrames, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SteppedSlots s;
    s.slots.LoadModuleFromMemory(4, bytes);
    s.slots.PlayModule(4);
    s.Play(c.framesBeforeStop);
    // Seeing speed 3 and tempo 150 shows the second order was reached, in the after-its-end case
    // too, so the rewind below has real state to clear.
    EXPECT_EQ(s.slots.CurrentSpeed(4), 3);
    EXPECT_EQ(s.slots.CurrentTempo(4), 150);
    s.slots.StopModules(4);
    ASSERT_EQ(s.slots.SetModuleOrderPosition(4, c.position), 1);
    // 6 and 125 are the MOD format's starting speed and tempo. The rewind restores them even
    // before playback starts again.
    EXPECT_EQ(s.slots.CurrentSpeed(4), 6);
    EXPECT_EQ(s.slots.CurrentTempo(4), 125);
    ASSERT_EQ(s.slots.PlayModule(4), 1);
    EXPECT_TRUE(SameAfterFirstFrame(s.Play(HalfFrames), expected));
  }
}

TEST(SongSlotsTest, ALoadIntoAnOccupiedSlotStopsTheOldSongAndStandsAtTheNewOnesStart) {
  TinyMod other;
  other.orders = 7;
  const auto first = LoopingMod().Bytes();
  const auto second = other.Bytes();
  const auto expected = DirectRender(second, HalfFrames);
  SteppedSlots s;
  s.slots.LoadModuleFromMemory(1, first);
  s.slots.PlayModule(1);
  s.Play(3000);
  // The new load succeeds while the old song is playing. It leaves the slot stopped and silent,
  // standing at the second song's start.
  ASSERT_EQ(s.slots.LoadModuleFromMemory(1, second), 1);
  EXPECT_FALSE(s.slots.IsPlaying(1));
  EXPECT_FALSE(s.slots.StreamPlaying(1));
  EXPECT_TRUE(AllSilent(s.Play(HalfFrames)));
  s.slots.PlayModule(1);
  EXPECT_TRUE(SameAfterFirstFrame(s.Play(HalfFrames), expected));
}

TEST(SongSlotsTest, StopAllStopsEveryPlayingSlotAndASingleStopOnlyItsOwn) {
  SteppedSlots s;
  for (int slot : {0, 1, 2}) s.slots.LoadModuleFromMemory(slot, LoopingMod().Bytes());
  s.slots.PlayModule(0);
  s.slots.PlayModule(2);
  s.slots.StopModules(0);
  EXPECT_FALSE(s.slots.IsPlaying(0));
  EXPECT_TRUE(s.slots.IsPlaying(2));
  s.slots.PlayModule(1);
  // -1 means every slot for StopModules. It stops slot 1, started after the single stop, along
  // with the others, and reports 1.
  EXPECT_EQ(s.slots.StopModules(-1), 1);
  for (int slot : {0, 1, 2}) {
    EXPECT_FALSE(s.slots.IsPlaying(slot));
    EXPECT_FALSE(s.slots.StreamPlaying(slot));
  }
  EXPECT_TRUE(AllSilent(s.Play(HalfFrames)));
}

// A failed load into a slot that holds a playing song empties that slot. From then on every call
// on it returns 0 or -1, and nothing sounds.
TEST(SongSlotsTest, ModulesThePlayerCannotReadLeaveTheirSlotEmpty) {
  const auto good = LoopingMod().Bytes();
  std::vector<std::uint8_t> garbage(3000);
  // A fixed byte pattern, not a valid module.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 7919 % 251);
  std::vector<std::uint8_t> tooShort(good.begin(), good.begin() + 40);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {{"empty", {}}, {"garbage", garbage}, {"cut inside the header", tooShort}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SteppedSlots s;
    s.slots.LoadModuleFromMemory(3, good);
    s.slots.PlayModule(3);
    EXPECT_EQ(s.slots.LoadModuleFromMemory(3, c.bytes), 0);
    EXPECT_FALSE(s.slots.HoldsModule(3));
    EXPECT_EQ(s.slots.PlayModule(3), 0);
    EXPECT_EQ(s.slots.StopModules(3), 0);
    EXPECT_EQ(s.slots.SetModuleOrderPosition(3, 0), 0);
    EXPECT_FALSE(s.slots.IsPlaying(3));
    EXPECT_TRUE(AllSilent(s.Play(2 * HalfFrames)));
    EXPECT_EQ(s.slots.CurrentOrder(3), -1);
  }
}

TEST(SongSlotsTest, ACopyCutShortInsideItsSampleDataPlaysWithoutReadingPastItsEnd) {
  // Each copy sits in a buffer of exactly its own size, so AddressSanitizer
  // catches a read past it.
  const auto good = LoopingMod().Bytes();
  // The cuts remove 1, 100 and 255 bytes from the end. A cut copy is either refused with the slot
  // left empty, or it plays through eight halves and keeps playing.
  for (std::size_t cut : {good.size() - 1, good.size() - 100, good.size() - 255}) {
    SCOPED_TRACE(cut);
    std::vector<std::uint8_t> copy(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    SteppedSlots s;
    if (s.slots.LoadModuleFromMemory(0, copy) == 0) {
      EXPECT_FALSE(s.slots.HoldsModule(0));
      continue;
    }
    EXPECT_EQ(s.slots.PlayModule(0), 1);
    s.Play(8 * HalfFrames);
    EXPECT_TRUE(s.slots.IsPlaying(0));
  }
}

TEST(SongSlotsTest, SlotNumbersOutsideTheTableDoNothing) {
  SteppedSlots s;
  ASSERT_EQ(s.slots.LoadModuleFromMemory(2, LoopingMod().Bytes()), 1);
  // The table is sized to the highest loaded slot plus one, so loading slot 2 gives 3 entries.
  EXPECT_EQ(s.slots.SlotCount(), 3);
  for (int slot : {-2, -1000, INT_MIN, 3, 10, 1000, INT_MAX}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(s.slots.PlayModule(slot), 0);
    EXPECT_EQ(s.slots.StopModules(slot), 0);
    EXPECT_EQ(s.slots.SetModuleOrderPosition(slot, 0), 0);
    EXPECT_FALSE(s.slots.IsPlaying(slot));
    EXPECT_EQ(s.slots.CurrentOrder(slot), -1);
  }
  // -1 selects every slot only for StopModules. Play, position and load reject it, and the table
  // size stays the same.
  EXPECT_EQ(s.slots.PlayModule(-1), 0);
  EXPECT_EQ(s.slots.SetModuleOrderPosition(-1, 0), 0);
  EXPECT_EQ(s.slots.LoadModuleFromMemory(-1, LoopingMod().Bytes()), 0);
  EXPECT_EQ(s.slots.SlotCount(), 3);
  // Empty slots inside the table are left alone too.
  EXPECT_EQ(s.slots.PlayModule(0), 0);
  EXPECT_EQ(s.slots.StopModules(1), 0);
  // Loads grow the table on demand.
  ASSERT_EQ(s.slots.LoadModuleFromMemory(40, LoopingMod().Bytes()), 1);
  EXPECT_EQ(s.slots.SlotCount(), 41);
  EXPECT_EQ(s.slots.PlayModule(40), 1);
  // Two slots play at once and their output is mixed into the same device.
  EXPECT_EQ(s.slots.PlayModule(2), 1);
  EXPECT_FALSE(AllSilent(s.Play(1000)));
}

TEST(SongSlotsTest, CloseStopsAndFreesEverySlotAndClosesTheDevice) {
  SteppedSlots s;
  s.slots.LoadModuleFromMemory(0, LoopingMod().Bytes());
  s.slots.LoadModuleFromMemory(5, LoopingMod().Bytes());
  s.slots.PlayModule(5);
  s.slots.Close();
  EXPECT_FALSE(s.device.IsOpen());
  EXPECT_FALSE(s.slots.HoldsModule(0));
  EXPECT_FALSE(s.slots.HoldsModule(5));
  // After Close a slot needs a new load before it can play again.
  EXPECT_EQ(s.slots.PlayModule(5), 0);
}

TEST(SongSlotsTest, OpenOutputFailsWhenTheDeviceCannotOpen) {
  VirtualSoundDevice device;
  device.FailOpen();
  SongSlots slots(device);
  EXPECT_FALSE(slots.OpenOutput());
  // The same SongSlots can retry OpenOutput once the device is able to open.
  device.FailOpen(false);
  EXPECT_TRUE(slots.OpenOutput());
  EXPECT_TRUE(device.IsOpen());
}

}  // namespace
}  // namespace invitro
