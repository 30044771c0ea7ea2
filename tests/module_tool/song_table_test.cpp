// The eleven embedded songs against their table: layout bytes, what both
// players read, the main song's start and loop, and a render of each song
// as the intro plays it (its length or its jump back, sound throughout, no
// clipping at master volume 512).  The table holds for the composed slots;
// a song a musician brought (assets/sources.txt) is checked against the
// rules of its slot instead, which every slot keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "assets/embedded_songs.h"
#include "players.h"
#include "song_model.h"
#include "song_rules.h"
#include "song_walk.h"
#include "support/embedded_origin.h"

namespace invitro::testing {
namespace {

using tools::ModuleFormat;

struct Jump {
  int fromOrder;
  int fromRow;
  int toOrder;
};

struct SongRow {
  int slot;
  ModuleFormat format;
  int channels;
  int orders;
  int restart;  // -1: the format has none
  int patterns;
  int instruments;  // XM and IT; 0 for MOD
  std::optional<Jump> jump;
};

// The song table: a jump's row is the pattern's last row unless given.
const SongRow Songs[] = {
    {0, ModuleFormat::Xm, 4, 22, 1, 24, 11, Jump{20, -1, 1}},
    {1, ModuleFormat::It, 9, 32, -1, 13, 2, std::nullopt},
    {2, ModuleFormat::Mod31, 4, 17, 127, 11, 0, std::nullopt},
    {3, ModuleFormat::Mod31, 4, 8, 127, 6, 0, std::nullopt},
    {4, ModuleFormat::Xm, 16, 20, 6, 10, 30, std::nullopt},
    {5, ModuleFormat::Mod15, 4, 17, 120, 14, 0, Jump{15, -1, 1}},
    {6, ModuleFormat::Mod31, 4, 39, 127, 25, 0, Jump{36, -1, 6}},
    {7, ModuleFormat::Mod31, 4, 39, 127, 29, 0, std::nullopt},
    {8, ModuleFormat::Mod31, 4, 81, 127, 64, 0, std::nullopt},
    {9, ModuleFormat::Mod31, 4, 40, 127, 32, 0, Jump{39, 31, 4}},
    {10, ModuleFormat::Xm, 4, 13, 5, 11, 6, std::nullopt},
};

int U16(std::span<const std::uint8_t> bytes, std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); }
int U16BigEndian(std::span<const std::uint8_t> bytes, std::size_t at) { return (bytes[at] << 8) | bytes[at + 1]; }
std::string Text(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t length) {
  return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + length));
}

std::string SlotName(const ::testing::TestParamInfo<SongRow>& param) {
  return "Slot" + std::to_string(param.param.slot);
}

class SongTableTest : public ::testing::TestWithParam<SongRow> {};

TEST_P(SongTableTest, HeaderBytesMatchTheTable) {
  const SongRow& row = GetParam();
  if (!Composed(SongRole(row.slot))) GTEST_SKIP() << "a brought song: SongRules checks it";
  const std::span<const std::uint8_t> bytes = SongModule(row.slot);
  ASSERT_GT(bytes.size(), 1084u);
  switch (row.format) {
    case ModuleFormat::Xm:
      EXPECT_EQ(Text(bytes, 0, 17), "Extended Module: ");
      EXPECT_EQ(U16(bytes, 58), 0x0104);
      EXPECT_EQ(U16(bytes, 64), row.orders);
      EXPECT_EQ(U16(bytes, 66), row.restart);
      EXPECT_EQ(U16(bytes, 68), row.channels);
      EXPECT_EQ(U16(bytes, 70), row.patterns);
      EXPECT_EQ(U16(bytes, 72), row.instruments);
      break;
    case ModuleFormat::It: {
      EXPECT_EQ(Text(bytes, 0, 4), "IMPM");
      EXPECT_EQ(U16(bytes, 32), row.orders + 1) << "the orders and the end marker";
      EXPECT_EQ(U16(bytes, 34), row.instruments);
      EXPECT_EQ(U16(bytes, 36), row.instruments) << "one sample per instrument";
      EXPECT_EQ(U16(bytes, 38), row.patterns);
      for (int order = 0; order < row.orders; ++order) EXPECT_LT(bytes[192 + order], row.patterns);
      EXPECT_EQ(bytes[192 + row.orders], 255);
      break;
    }
    case ModuleFormat::Mod31:
      EXPECT_EQ(Text(bytes, 1080, 4), "M.K.");
      EXPECT_EQ(bytes[950], row.orders);
      EXPECT_EQ(bytes[951], row.restart);
      break;
    case ModuleFormat::Mod15: {
      EXPECT_EQ(bytes[470], row.orders);
      EXPECT_EQ(bytes[471], row.restart);
      // 600-byte header, the patterns, then the sample data the headers give.
      std::size_t sampleBytes = 0;
      for (std::size_t s = 0; s < 15; ++s) sampleBytes += 2u * static_cast<std::size_t>(U16BigEndian(bytes, 20 + s * 30 + 22));
      EXPECT_EQ(bytes.size(), 600u + 1024u * static_cast<std::size_t>(row.patterns) + sampleBytes);
      break;
    }
  }
}

TEST_P(SongTableTest, BothPlayersAgreeWithTheTable) {
  const SongRow& row = GetParam();
  if (!Composed(SongRole(row.slot))) GTEST_SKIP() << "a brought song: SongRules checks it";
  const std::span<const std::uint8_t> bytes = SongModule(row.slot);
  tools::ModPlugHandle modplug = tools::LoadForIntro(bytes);
  ASSERT_TRUE(modplug);
  OpenMptHandle openmpt = LoadOpenMpt(bytes);
  ASSERT_TRUE(openmpt);
  EXPECT_EQ(static_cast<int>(ModPlug_NumChannels(modplug.get())), row.channels);
  EXPECT_EQ(openmpt_module_get_num_channels(openmpt.get()), row.channels);
  EXPECT_EQ(static_cast<int>(ModPlug_NumPatterns(modplug.get())), row.orders);
  EXPECT_EQ(openmpt_module_get_num_orders(openmpt.get()), row.orders);
  EXPECT_EQ(ModPlugPatternCount(modplug.get()), row.patterns);
  EXPECT_EQ(openmpt_module_get_num_patterns(openmpt.get()), row.patterns);
  if (row.format == ModuleFormat::Xm || row.format == ModuleFormat::It) {
    EXPECT_EQ(static_cast<int>(ModPlug_NumInstruments(modplug.get())), row.instruments);
    EXPECT_EQ(openmpt_module_get_num_instruments(openmpt.get()), row.instruments);
  }
  if (row.format == ModuleFormat::It) {
    EXPECT_EQ(openmpt_module_get_num_samples(openmpt.get()), row.instruments);
    for (int pattern = 0; pattern < row.patterns; ++pattern) {
      EXPECT_EQ(openmpt_module_get_pattern_num_rows(openmpt.get(), pattern), 40) << "pattern " << pattern;
    }
  }
  EXPECT_GE(openmpt_module_get_duration_seconds(openmpt.get()), 60.0) << "every song lasts at least a minute";
}

INSTANTIATE_TEST_SUITE_P(Songs, SongTableTest, ::testing::ValuesIn(Songs), SlotName);

TEST(MainSong, StartsAtSpeed6And141BpmWithPattern6AndNeverNamesOrder21) {
  if (!Composed(SongRole(0))) GTEST_SKIP() << "a brought main song: SongRules checks it";
  const std::span<const std::uint8_t> bytes = SongModule(0);
  EXPECT_EQ(U16(bytes, 76), 6);
  EXPECT_EQ(U16(bytes, 78), 141);
  OpenMptHandle openmpt = LoadOpenMpt(bytes);
  ASSERT_TRUE(openmpt);
  EXPECT_EQ(openmpt_module_get_order_pattern(openmpt.get(), 0), 6);
  EXPECT_EQ(openmpt_module_get_order_pattern(openmpt.get(), 21), 23);
  tools::ModPlugHandle modplug = tools::LoadForIntro(bytes);
  ASSERT_TRUE(modplug);
  EXPECT_EQ(ModPlug_GetCurrentSpeed(modplug.get()), 6);
  EXPECT_EQ(ModPlug_GetCurrentTempo(modplug.get()), 141);
}

TEST(MainSong, ExtensionChunksFollowTheLastSampleAndBothPlayersReadPastThem) {
  if (!Composed(SongRole(0))) GTEST_SKIP() << "a brought main song: SongRules checks it";
  const std::span<const std::uint8_t> bytes = SongModule(0);
  const std::string file = Text(bytes, 0, bytes.size());
  const std::size_t text = file.rfind("text");
  const std::size_t names = file.rfind("PNAM");
  const std::size_t channels = file.rfind("CNAM");
  ASSERT_NE(text, std::string::npos);
  ASSERT_NE(names, std::string::npos);
  ASSERT_NE(channels, std::string::npos);
  // Each chunk is an id, a little-endian length and its data, back to back
  // up to the end of the file.
  const auto end = [&](std::size_t at) { return at + 8 + static_cast<std::size_t>(U16(bytes, at + 4)) +
                                                (static_cast<std::size_t>(U16(bytes, at + 6)) << 16); };
  EXPECT_EQ(end(text), names);
  EXPECT_EQ(end(names), channels);
  EXPECT_EQ(end(channels), bytes.size());
  // About half a kilobyte of chunks in all.
  EXPECT_GE(bytes.size() - text, 400u);
  EXPECT_LE(bytes.size() - text, 640u);
  // 32 bytes per pattern name and 20 per channel name, up to the last named.
  const int nameBytes = U16(bytes, names + 4);
  EXPECT_TRUE(nameBytes > 0 && nameBytes <= 24 * 32 && nameBytes % 32 == 0) << nameBytes;
  const int channelBytes = U16(bytes, channels + 4);
  EXPECT_TRUE(channelBytes > 0 && channelBytes <= 4 * 20 && channelBytes % 20 == 0) << channelBytes;

  tools::ModPlugHandle modplug = tools::LoadForIntro(bytes);
  ASSERT_TRUE(modplug);
  ASSERT_NE(ModPlug_GetMessage(modplug.get()), nullptr);
  EXPECT_STRNE(ModPlug_GetMessage(modplug.get()), "");
  OpenMptHandle openmpt = LoadOpenMpt(bytes);
  ASSERT_TRUE(openmpt);
  EXPECT_NE(OpenMptString(openmpt_module_get_metadata(openmpt.get(), "message")), "");
  EXPECT_NE(OpenMptString(openmpt_module_get_pattern_name(openmpt.get(), 0)), "");
  EXPECT_NE(OpenMptString(openmpt_module_get_channel_name(openmpt.get(), 0)), "");
}

// One render per song, as the intro plays it.
class SongRenderTest : public ::testing::TestWithParam<SongRow> {};

TEST_P(SongRenderTest, PlaysAsTheTableSays) {
  const SongRow& row = GetParam();
  if (!Composed(SongRole(row.slot))) GTEST_SKIP() << "a brought song: SongRules checks it";
  const std::span<const std::uint8_t> bytes = SongModule(row.slot);
  OpenMptHandle openmpt = LoadOpenMpt(bytes);
  ASSERT_TRUE(openmpt);
  const double seconds = openmpt_module_get_duration_seconds(openmpt.get());
  tools::ModPlugHandle modplug = tools::LoadForIntro(bytes);
  ASSERT_TRUE(modplug);

  // Render in small steps, noting the position and the peak of each second;
  // a song with a jump back is rendered for twice its length.
  const auto maxFrames = static_cast<std::size_t>((2 * seconds + (row.jump ? 0.0 : 10.0)) * SoundRate);
  tools::SongWalk walk(modplug.get());
  std::vector<int> secondPeaks;
  std::set<std::tuple<int, int, int, int>> jumpsBack;  // from order, row -> to order, row
  int jumpCount = 0;
  int lastOrder = walk.Order();
  int lastRow = walk.Row();
  int fullScale = 0;
  bool reachedOrder21 = false;
  int lastRowOfOrder0 = -1;  // the row after which order 0 was left
  std::size_t frames = 0;
  bool ended = false;
  while (walk.Frames() < maxFrames) {
    if (!walk.Step()) {
      ended = true;
      break;
    }
    const std::span<const std::int16_t> samples = walk.Samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const int value = std::abs(static_cast<int>(samples[i]));
      const std::size_t second = (frames + i / 2) / SoundRate;
      if (secondPeaks.size() <= second) secondPeaks.resize(second + 1, 0);
      secondPeaks[second] = std::max(secondPeaks[second], value);
      if (value >= 32767) ++fullScale;
    }
    frames = walk.Frames();
    const int order = walk.Order();
    if (order == 21) reachedOrder21 = true;
    if (lastOrder == 0 && order != 0 && lastRowOfOrder0 < 0) lastRowOfOrder0 = lastRow;
    if (const std::optional<tools::JumpBack>& jump = walk.Jumped()) {
      jumpsBack.insert({jump->fromOrder, jump->fromRow, jump->toOrder, jump->toRow});
      ++jumpCount;
    }
    lastOrder = order;
    lastRow = walk.Row();
  }
  const double played = static_cast<double>(frames) / SoundRate;

  EXPECT_GE(seconds, 60.0);
  if (row.jump) {
    EXPECT_FALSE(ended) << "a song with a jump back never ends; it ended after " << played << " s";
    EXPECT_GE(jumpCount, 1);
    ASSERT_FALSE(jumpsBack.empty());
    const unsigned lastRowOfOrder = [&] {
      unsigned rows = 0;
      ModPlug_GetPattern(modplug.get(), openmpt_module_get_order_pattern(openmpt.get(), row.jump->fromOrder), &rows);
      return rows - 1;
    }();
    const int fromRow = row.jump->fromRow >= 0 ? row.jump->fromRow : static_cast<int>(lastRowOfOrder);
    EXPECT_EQ(jumpsBack, (std::set<std::tuple<int, int, int, int>>{{row.jump->fromOrder, fromRow, row.jump->toOrder, 0}}));
  } else {
    EXPECT_TRUE(ended) << "the song should end near " << seconds << " s";
    EXPECT_NEAR(played, seconds, 1.0);
    EXPECT_TRUE(jumpsBack.empty());
  }
  if (row.slot == 0) {
    EXPECT_FALSE(reachedOrder21);
    EXPECT_EQ(lastRowOfOrder0, 31) << "order 0 breaks off after 32 rows";
  }

  EXPECT_EQ(fullScale, 0) << "samples at full scale: the mix clips";
  // Sound throughout: every whole second up to the end has a peak above
  // -54 dBFS; a quiet closing fade passes, a silent gap does not (the last,
  // partial second may hold the player's own fade-out).
  const std::size_t wholeSeconds = ended ? secondPeaks.size() - 1 : secondPeaks.size();
  for (std::size_t s = 0; s < wholeSeconds; ++s) {
    EXPECT_GT(secondPeaks[s], 64) << "second " << s << " is silent";
  }
}

INSTANTIATE_TEST_SUITE_P(Songs, SongRenderTest, ::testing::ValuesIn(Songs), SlotName);

// Every slot's song keeps the rules scripts/use-song checks a musician's
// song against: both players read it alike, a format trackers write, the
// main song comes back.  A brought song may clip (use-song warns); the
// composed ones may not (SongRenderTest).
TEST(SongRules, EverySlotKeepsTheRulesOfItsSlot) {
  for (int slot = 0; slot < SongSlotCount; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    const tools::SongCheck check = tools::CheckSong(SongModule(slot), slot, EmbeddedSource(SongRole(slot)).file);
    EXPECT_TRUE(check.Taken()) << ::testing::PrintToString(check.refusals);
    ASSERT_TRUE(check.pass);
    EXPECT_GT(check.pass->peak, 0) << "the song is silent";
    if (slot == 0) {
      EXPECT_TRUE(check.pass->jumpBack) << "the main song comes back";
    }
  }
}

}  // namespace
}  // namespace invitro::testing
