// The intro's own eleven songs in their slots: each plays as libmodplug
// renders it, the main song loops through orders 1 to 20, and damaged
// copies are refused or played safely.
#include <gtest/gtest.h>

#include <vector>

#include "assets/embedded_songs.h"
#include "support/headless_platform.h"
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
    ASSERT_FALSE(AllSilent(expected));
    p.layer.StopModules(-1);
    p.layer.SetModuleOrderPosition(slot, 0);
    testing::ResetSharedMixer();
    ASSERT_EQ(p.layer.PlayModule(slot), 1);
    p.sound.ClearPlayed();
    p.sound.Advance(2 * HalfFrames);
    EXPECT_TRUE(SameAfterFirstFrame(p.sound.Played(), expected));
  }
}

TEST(RealSongsTest, TheMainSongGoesBackToOrder1AfterOrder20AndNeverPlaysOrder21) {
  // Every order lasts several halves, so the player's order read after each
  // refill sees every order it passes through.
  SteppedSlots s;
  ASSERT_EQ(s.slots.LoadModuleFromMemory(0, SongModule(0)), 1);
  ASSERT_EQ(s.slots.PlayModule(0), 1);
  std::vector<int> orders{s.slots.CurrentOrder(0)};
  int wraps = 0;
  for (int half = 0; half < 2000 && wraps < 2; ++half) {
    s.Play(HalfFrames);
    const int order = s.slots.CurrentOrder(0);
    if (order == 1 && orders.back() == 20) ++wraps;
    orders.push_back(order);
  }
  EXPECT_EQ(wraps, 2);
  EXPECT_EQ(orders.front(), 0);
  for (std::size_t i = 1; i < orders.size(); ++i) {
    SCOPED_TRACE(i);
    const int from = orders[i - 1], to = orders[i];
    ASSERT_GE(to, 0);
    ASSERT_LE(to, 20);
    ASSERT_TRUE(to == from || to == from + 1 || (from == 20 && to == 1)) << from << " -> " << to;
    ASSERT_TRUE(to != 0 || from == 0);  // order 0 only at the start
  }
  EXPECT_FALSE(AllSilent(s.Play(HalfFrames)));
}

TEST(RealSongsTest, DamagedCopiesAreRefusedOrPlayWithinTheirBuffer) {
  for (int slot = 0; slot < SongSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    const auto good = Copy(SongModule(slot));
    auto garbage = good;
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    auto header = good;
    std::fill(header.begin(), header.begin() + 1084, std::uint8_t{0xFF});
    std::vector<std::uint8_t> stub(good.begin(), good.begin() + 60);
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
