// The hidden-song keys, driven through the platform layer on the headless
// backend: which song plays after a frame's keys, and what is heard.
#include "music/hidden_song_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "facts/shared_facts.h"
#include "platform/sound_device.h"
#include "support/headless_platform.h"
#include "support/song_testing.h"
#include "support/tiny_mod.h"

namespace invitro {
namespace {

using testing::AllSilent;
using testing::DirectRender;
using testing::SameAfterFirstFrame;
using testing::Slice;
using testing::TinyMod;

constexpr int FrameSamples = SoundRate / CapturedFramesPerSecond;  // one captured frame of sound, 735
constexpr int HalfFrames = SongHalfBytes / SongBytesPerFrame;

// Slot 0 loops; slot s (1..10) has s + 2 orders and no jump, so each song
// sounds different and ends after a few seconds.
std::vector<std::uint8_t> SongFor(int slot) {
  TinyMod mod;
  if (slot == 0) {
    mod.orders = 22;
    mod.restart = 1;
    mod.jumps = {{20, 1}};
  } else {
    mod.orders = slot + 2;
  }
  return mod.Bytes();
}

struct KeysFixture : ::testing::Test {
  KeysFixture() {
    p.layer.songs().DriveRefillsFrom(p.sound);
    EXPECT_EQ(p.layer.InitSoundOutput(), 1);
    for (int slot = 0; slot <= 10; ++slot) {
      songs.push_back(SongFor(slot));
      EXPECT_EQ(p.layer.LoadModuleFromMemory(slot, songs.back()), 1);
    }
  }
  // One frame's music step with these keys held, then one frame of sound.
  std::vector<std::int16_t> Frame(std::initializer_list<int> keys) {
    p.backend.ReleaseAllKeys();
    for (int k : keys) p.backend.HoldKey(k);
    p.layer.ReadKeyboard();
    HandleHiddenSongKeys(p.layer);
    p.sound.ClearPlayed();
    p.sound.Advance(FrameSamples);
    return p.sound.Played();
  }
  std::vector<int> PlayingSlots() {
    std::vector<int> playing;
    for (int slot = 0; slot <= 10; ++slot) {
      if (p.layer.songs().IsPlaying(slot)) playing.push_back(slot);
    }
    return playing;
  }
  testing::HeadlessPlatform p;
  std::vector<std::vector<std::uint8_t>> songs;
};

TEST_F(KeysFixture, EachKeyStartsItsSlotAndSeveralKeysLeaveTheHighestPlaying) {
  struct Case {
    std::vector<int> keys;
    std::vector<int> playing;
  };
  const Case cases[] = {
      {{key::Z}, {1}},
      {{key::E}, {2}},
      {{key::P}, {3}},
      {{key::H}, {4}},
      {{key::Y}, {5}},
      {{key::L}, {6}},
      {{key::U}, {7}},
      {{key::N}, {8}},
      {{key::K}, {9}},
      {{key::Return}, {10}},
      {{key::Return, key::Z}, {10}},
      {{key::E, key::P}, {3}},
      {{key::K, key::Y, key::H}, {9}},
      {{key::Escape, 30 /* A */}, {0}},  // not hidden-song keys: the main song plays on
      {{}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    p.layer.StopModules(-1);
    p.layer.SetModuleOrderPosition(0, 0);
    p.layer.PlayModule(0);
    p.backend.ReleaseAllKeys();
    for (int k : c.keys) p.backend.HoldKey(k);
    p.layer.ReadKeyboard();
    HandleHiddenSongKeys(p.layer);
    EXPECT_EQ(PlayingSlots(), c.playing);
  }
}

TEST_F(KeysFixture, AHeldKeyRestartsItsSongEveryFrameAndItPlaysOnWhenReleased) {
  const auto song = DirectRender(songs[4], 3 * HalfFrames);
  const auto start = Slice(song, 0, FrameSamples);
  p.layer.PlayModule(0);
  for (int frame = 0; frame < 5; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_TRUE(SameAfterFirstFrame(Frame({key::H}), start));
  }
  std::vector<std::int16_t> heard = Frame({key::H});
  for (int frame = 0; frame < 60; ++frame) {
    const auto more = Frame({});
    heard.insert(heard.end(), more.begin(), more.end());
  }
  EXPECT_TRUE(SameAfterFirstFrame(heard, Slice(song, 0, 61 * FrameSamples)));
  EXPECT_EQ(PlayingSlots(), std::vector<int>{4});
}

TEST_F(KeysFixture, TheSwitchIsImmediate) {
  p.layer.PlayModule(0);
  for (int frame = 0; frame < 100; ++frame) Frame({});
  const auto hidden = DirectRender(songs[10], HalfFrames);
  p.backend.HoldKey(key::Return);
  p.layer.ReadKeyboard();
  HandleHiddenSongKeys(p.layer);
  // Within the same frame: the old stream is silent and stopped, and the
  // new one stands at its ring start with its first half rendered.
  SongSlots& slots = p.layer.songs();
  EXPECT_FALSE(slots.StreamPlaying(0));
  EXPECT_FALSE(slots.IsRendering(0));
  EXPECT_TRUE(slots.StreamPlaying(10));
  EXPECT_EQ(slots.PlayCursor(10), 0);
  std::vector<std::int16_t> ring(SongRingBytes / 2);
  ASSERT_TRUE(slots.CopyRing(10, ring));
  EXPECT_TRUE(SameAfterFirstFrame(Slice(ring, 0, HalfFrames), hidden));
  p.sound.ClearPlayed();
  p.sound.Advance(FrameSamples);
  EXPECT_TRUE(SameAfterFirstFrame(p.sound.Played(), Slice(hidden, 0, FrameSamples)));
}

TEST_F(KeysFixture, AnEndedSongStartsAgainFromItsBeginning) {
  const auto start = Slice(DirectRender(songs[1], FrameSamples), 0, FrameSamples);
  Frame({key::Z});
  const int songFrames = 3 * TinyMod::OrderFrames + 4410;
  for (int done = 0; done < songFrames; done += FrameSamples) Frame({});
  EXPECT_TRUE(AllSilent(Frame({})));  // ended, still the playing slot
  EXPECT_EQ(PlayingSlots(), std::vector<int>{1});
  const auto again = Frame({key::Z});
  EXPECT_FALSE(AllSilent(again));
  EXPECT_TRUE(SameAfterFirstFrame(again, start));
}

TEST_F(KeysFixture, TheMainSongIsNeverHeardAgainAfterAHiddenKey) {
  p.layer.PlayModule(0);
  Frame({key::U});
  for (const HiddenSongKey& entry : HiddenSongKeys) {
    Frame({entry.keyCode});
    for (int frame = 0; frame < 30; ++frame) {
      Frame({});
      ASSERT_FALSE(p.layer.songs().IsPlaying(0));
      ASSERT_FALSE(p.layer.songs().StreamPlaying(0));
    }
  }
  // After the hidden songs have run out, silence, not the main song.
  for (int frame = 0; frame < 40 * 60; ++frame) Frame({});
  EXPECT_FALSE(p.layer.songs().IsPlaying(0));
  EXPECT_TRUE(AllSilent(Frame({})));
}

TEST(HiddenSongKeysTableTest, KeysAreTheNamedPhysicalKeysInTableOrder) {
  // PC set-1 scan codes of Z E P H Y L U N K and the main Return key.
  const int codes[] = {44, 18, 25, 35, 21, 38, 22, 49, 37, 28};
  for (std::size_t i = 0; i < HiddenSongKeys.size(); ++i) {
    EXPECT_EQ(HiddenSongKeys[i].keyCode, codes[i]);
    EXPECT_EQ(HiddenSongKeys[i].slot, static_cast<int>(i) + 1);
  }
}

}  // namespace
}  // namespace invitro
