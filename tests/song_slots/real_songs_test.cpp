// The intro's own eleven songs in their slots: each plays as libmodplug
// renders it, the main song comes back (the composed one from order 20 to
// order 1), and damaged copies are refused or played safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "assets/embedded_songs.h"
#include "support/headless_platform.h"
#include "support/embedded_origin.h"
#include "support/song_testing.h"

namespace invitro {
namespace {

using testing::AllSilent;
using testing::DirectRender;
using testing::SameAfterFirstFrame;
using testing::SteppedSlots;

constexpr int HalfFrames = SongHalfBytes / SongBytesPerFrame;

std::vector<std::uint8_t> Copy(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

TEST(RealSongsTest, LoadSongsFillsElevenSlotsAndEachPlaysAsLibmodplugRendersIt) {
  testing::HeadlessPlatform p;
  p.layer.songs().DriveRefillsFrom(p.sound);
  ASSERT_EQ(p.layer.InitSoundOutput(), 1);
  LoadSongs(p.layer);
  for (int slot = 0; slot < SongSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    ASSERT_TRUE(p.layer.songs().HoldsModule(slot));
    const auto expected = DirectRender(SongModule(slot), 2 * HalfFrames);
    // A musician's song may open with a rest longer than this.
    if (testing::Composed(testing::SongRole(slot))) {
      ASSERT_FALSE(AllSilent(expected));
    }
    p.layer.StopModules(-1);
    p.layer.SetModuleOrderPosition(slot, 0);
    testing::ResetSharedMixer();
    ASSERT_EQ(p.layer.PlayModule(slot), 1);
    p.sound.ClearPlayed();
    p.sound.Advance(2 * HalfFrames);
    EXPECT_TRUE(SameAfterFirstFrame(p.sound.Played(), expected));
  }
}

TEST(RealSongsTest, TheMainSongComesBackAndTheComposedOneGoesFromOrder20ToOrder1) {
  // Every order lasts several halves, so the player's order read after each
  // refill sees every order it passes through.  A musician's main song may
  // take up to 20 minutes to come back (use-song's limit): twice that bounds
  // the two passes.
  const bool composed = testing::Composed(testing::SongRole(0));
  const int maxHalves = composed ? 2000 : 2 * 20 * 60 * SoundRate / HalfFrames + 2;
  SteppedSlots s;
  ASSERT_EQ(s.slots.LoadModuleFromMemory(0, SongModule(0)), 1);
  ASSERT_EQ(s.slots.PlayModule(0), 1);
  std::vector<int> orders{s.slots.CurrentOrder(0)};
  std::vector<std::pair<int, int>> wraps;  // from order, to order
  for (int half = 0; half < maxHalves && wraps.size() < 2; ++half) {
    s.Play(HalfFrames);
    const int order = s.slots.CurrentOrder(0);
    if (order < orders.back()) wraps.emplace_back(orders.back(), order);
    orders.push_back(order);
  }
  EXPECT_TRUE(s.slots.IsPlaying(0)) << "the main song never ends";
  EXPECT_FALSE(AllSilent(s.Play(HalfFrames)));
  EXPECT_EQ(orders.front(), 0);
  if (!composed) {
    // A brought song comes back the same way both times (a song that only
    // goes back into its own order shows no wrap here, and plays on).
    if (!wraps.empty()) {
      ASSERT_EQ(wraps.size(), 2u);
      EXPECT_EQ(wraps[0], wraps[1]);
    }
    return;
  }
  EXPECT_EQ(wraps, (std::vector<std::pair<int, int>>{{20, 1}, {20, 1}}));
  for (std::size_t i = 1; i < orders.size(); ++i) {
    SCOPED_TRACE(i);
    const int from = orders[i - 1], to = orders[i];
    ASSERT_GE(to, 0);
    ASSERT_LE(to, 20);
    ASSERT_TRUE(to == from || to == from + 1 || (from == 20 && to == 1)) << from << " -> " << to;
    ASSERT_TRUE(to != 0 || from == 0);  // order 0 only at the start
  }
}

TEST(RealSongsTest, DamagedCopiesAreRefusedOrPlayWithinTheirBuffer) {
  for (int slot = 0; slot < SongSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    const auto good = Copy(SongModule(slot));
    auto garbage = good;
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    auto header = good;
    std::fill(header.begin(), header.begin() + std::min<std::ptrdiff_t>(1084, std::ssize(header)), std::uint8_t{0xFF});
    std::vector<std::uint8_t> stub(good.begin(), good.begin() + std::min<std::ptrdiff_t>(60, std::ssize(good)));
    for (const auto* bad : {&garbage, &header, &stub}) {
      SteppedSlots s;
      EXPECT_EQ(s.slots.LoadModuleFromMemory(slot, *bad), 0);
      EXPECT_FALSE(s.slots.HoldsModule(slot));
      EXPECT_EQ(s.slots.PlayModule(slot), 0);
      EXPECT_TRUE(AllSilent(s.Play(1000)));
    }
    // Cut short inside the pattern or sample data: each copy in a buffer of
    // exactly its size, so AddressSanitizer sees any read past it.
    for (std::size_t keep : {good.size() / 2, good.size() * 9 / 10, good.size() - 1}) {
      SCOPED_TRACE(keep);
      const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep));
      SteppedSlots s;
      if (!s.slots.LoadModuleFromMemory(slot, cut)) continue;
      ASSERT_EQ(s.slots.PlayModule(slot), 1);
      s.Play(4 * HalfFrames);
      EXPECT_TRUE(s.slots.IsPlaying(slot));
    }
  }
}

}  // namespace
}  // namespace invitro
