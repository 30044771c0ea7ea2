// The module writers, checked against both players with a small song: the
// layout bytes, the cells as the players read them back, the pitch of the
// sample data, the jumps and the length of the song, the XM extension
// chunks, and the songs each writer refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "it_writer.h"
#include "mod_writer.h"
#include "players.h"
#include "song_files.h"
#include "xm_writer.h"

namespace invitro::testing {
namespace {

using tools::Cell;
using tools::Instrument;
using tools::ModuleFormat;
using tools::Note;
using tools::Pattern;
using tools::Song;
namespace fx = tools::fx;

// A sine of 32 frames per cycle: 8363 / 32 = 261.3 Hz on C-4.
Instrument SineInstrument(bool sixteenBit) {
  Instrument instrument;
  instrument.name = "sine";
  instrument.sample.name = "sine";
  instrument.sample.sixteenBit = sixteenBit;
  for (int i = 0; i < 32 * 64; ++i) {
    instrument.sample.data.push_back(
        static_cast<std::int16_t>(std::lround(20000.0 * std::sin(2.0 * std::numbers::pi * i / 32.0))));
  }
  instrument.sample.loopStart = 0;
  instrument.sample.loopLength = 32 * 64;
  return instrument;
}

// Three 64-row patterns played as orders 0, 1, 2: order 0 breaks after row 31
// to row 16 of order 1 (D16), so the song is 32 + 48 + 64 = 144 rows long at
// speed 6, 125 BPM (0.12 s a row). libopenmpt ignores the row of a break in a
// 15-sample MOD, as the old trackers did, so that song breaks to row 0 (D00)
// and lasts 160 rows. With `jumpBack`, the last row of order 2 jumps back to
// order 1 (B01).
int BreakRow(ModuleFormat format) { return format == ModuleFormat::Mod15 ? 0 : 16; }
double SmallSongSeconds(ModuleFormat format) { return (96 + 64 - BreakRow(format)) * 0.12; }

Song SmallSong(ModuleFormat format, bool jumpBack) {
  Song song;
  song.title = "small song";
  song.format = format;
  song.channels = 4;
  song.orders = {0, 1, 2};
  // Restart bytes the players leave alone: libopenmpt would wrap an XM to an
  // order not yet heard, and reads a 15-sample MOD's byte as a tempo unless 120.
  song.restartPosition = format == ModuleFormat::Mod15 ? 120 : format == ModuleFormat::Mod31 ? 127 : 2;
  for (int p = 0; p < 3; ++p) song.patterns.emplace_back(64, 4);
  song.instruments.push_back(SineInstrument(format == ModuleFormat::Xm));
  song.instruments.push_back(SineInstrument(false));
  song.instruments[1].name = song.instruments[1].sample.name = "second";

  Pattern& p0 = song.patterns[0];
  p0.at(0, 0) = Cell{Note(4, 0), 1, 48, 0, 0};
  p0.at(1, 0) = Cell{Note(4, 0), 1, -1, 0, 0};  // repeats: IT packs it with the "last value" bits
  p0.at(2, 0) = Cell{Note(4, 0), 1, -1, 0, 0};
  p0.at(0, 1) = Cell{Note(3, 7), 2, -1, fx::Arpeggio, 0x37};
  p0.at(4, 2) = Cell{Note(5, 11), 2, -1, fx::Vibrato, 0x44};
  p0.at(8, 3) = Cell{Note(3, 0), 1, 32, 0, 0};
  p0.at(31, 3) = Cell{tools::NoNote, 0, -1, fx::PatternBreak,
                      static_cast<std::uint8_t>(format == ModuleFormat::Mod15 ? 0x00 : 0x16)};
  song.patterns[1].at(16, 1) = Cell{Note(4, 4), 2, -1, 0, 0};
  song.patterns[1].at(40, 2) = Cell{tools::KeyOff, 0, -1, 0, 0};
  song.patterns[2].at(0, 0) = Cell{Note(4, 0), 1, -1, 0, 0};
  if (jumpBack) song.patterns[2].at(63, 0) = Cell{tools::NoNote, 0, -1, fx::PositionJump, 0x01};

  song.message = "a message\rof two lines";
  song.patternNames = {"intro", "verse", "chorus"};
  song.channelNames = {"lead", "bass", "pad", "drums"};
  return song;
}

constexpr ModuleFormat AllFormats[] = {ModuleFormat::Xm, ModuleFormat::It, ModuleFormat::Mod31,
                                       ModuleFormat::Mod15};

std::string FormatName(ModuleFormat format) {
  switch (format) {
    case ModuleFormat::Xm: return "Xm";
    case ModuleFormat::It: return "It";
    case ModuleFormat::Mod31: return "Mod31";
    case ModuleFormat::Mod15: return "Mod15";
  }
  return "?";
}

class WriterTest : public ::testing::TestWithParam<ModuleFormat> {};

TEST_P(WriterTest, BothPlayersReadTheLayout) {
  const std::vector<std::uint8_t> bytes = tools::WriteModule(SmallSong(GetParam(), false));
  tools::ModPlugHandle modplug = tools::LoadForIntro(bytes);
  ASSERT_TRUE(modplug);
  OpenMptHandle openmpt = LoadOpenMpt(bytes);
  ASSERT_TRUE(openmpt);
  EXPECT_EQ(ModPlug_NumChannels(modplug.get()), 4u);
  EXPECT_EQ(openmpt_module_get_num_channels(openmpt.get()), 4);
  EXPECT_EQ(ModPlug_NumPatterns(modplug.get()), 3u);  // libmodplug's "patterns" are orders
  EXPECT_EQ(openmpt_module_get_num_orders(openmpt.get()), 3);
  EXPECT_EQ(ModPlugPatternCount(modplug.get()), 3);
  EXPECT_EQ(openmpt_module_get_num_patterns(openmpt.get()), 3);
  EXPECT_STREQ(ModPlug_GetName(modplug.get()), "small song");
  for (int order = 0; order < 3; ++order) EXPECT_EQ(openmpt_module_get_order_pattern(openmpt.get(), order), order);
}

// Each cell read back by libopenmpt, whose note numbers are the same for
// every format (C-4 of an XM is its 61), so the writers' note mappings agree.
TEST_P(WriterTest, CellsReadBackWithTheSameNotesInEveryFormat) {
  OpenMptHandle module = LoadOpenMpt(tools::WriteModule(SmallSong(GetParam(), false)));
  ASSERT_TRUE(module);
  struct Expected {
    int pattern, row, channel, note, instrument;
  };
  const Expected cells[] = {
      {0, 0, 0, 61, 1}, {0, 1, 0, 61, 1}, {0, 2, 0, 61, 1}, {0, 0, 1, 56, 2}, {0, 4, 2, 84, 2},
      {0, 8, 3, 49, 1}, {0, 9, 3, 0, 0},  {1, 16, 1, 65, 2}, {2, 0, 0, 61, 1}, {1, 0, 0, 0, 0},
  };
  for (const Expected& c : cells) {
    SCOPED_TRACE("pattern " + std::to_string(c.pattern) + " row " + std::to_string(c.row) + " channel " +
                 std::to_string(c.channel));
    EXPECT_EQ(openmpt_module_get_pattern_row_channel_command(module.get(), c.pattern, c.row, c.channel,
                                                             OPENMPT_MODULE_COMMAND_NOTE),
              c.note);
    EXPECT_EQ(openmpt_module_get_pattern_row_channel_command(module.get(), c.pattern, c.row, c.channel,
                                                             OPENMPT_MODULE_COMMAND_INSTRUMENT),
              c.instrument);
  }
}

// The break goes to its row of order 1, and the song ends after 144 (160)
// rows of 0.12 s; with the jump, order 1 follows order 2 again and again.
TEST_P(WriterTest, BreaksJumpsAndLengthAsWritten) {
  const std::vector<std::uint8_t> once = tools::WriteModule(SmallSong(GetParam(), false));
  OpenMptHandle openmpt = LoadOpenMpt(once);
  ASSERT_TRUE(openmpt);
  EXPECT_NEAR(openmpt_module_get_duration_seconds(openmpt.get()), SmallSongSeconds(GetParam()), 0.05);

  tools::ModPlugHandle modplug = tools::LoadForIntro(once);
  ASSERT_TRUE(modplug);
  const auto [positions, frames] = FollowPositions(modplug.get(), 60 * SoundRate);
  EXPECT_NEAR(static_cast<double>(frames) / SoundRate, SmallSongSeconds(GetParam()), 0.3);
  bool sawBreakTarget = false;
  for (std::size_t i = 1; i < positions.size(); ++i) {
    if (positions[i].order == 1 && positions[i - 1].order == 0) {
      sawBreakTarget = true;
      EXPECT_EQ(positions[i - 1].row, 31);
      EXPECT_EQ(positions[i].row, BreakRow(GetParam()));
    }
  }
  EXPECT_TRUE(sawBreakTarget);

  tools::ModPlugHandle looping = tools::LoadForIntro(tools::WriteModule(SmallSong(GetParam(), true)));
  ASSERT_TRUE(looping);
  const auto [loopPositions, loopFrames] = FollowPositions(looping.get(), 45 * SoundRate);
  EXPECT_GE(loopFrames, 45u * SoundRate) << "a song with a jump back never ends";
  int jumpsBack = 0;
  for (std::size_t i = 1; i < loopPositions.size(); ++i) {
    if (loopPositions[i].order < loopPositions[i - 1].order) {
      ++jumpsBack;
      EXPECT_EQ(loopPositions[i - 1].order, 2);
      EXPECT_EQ(loopPositions[i - 1].row, 63);
      EXPECT_EQ(loopPositions[i].order, 1);
      EXPECT_EQ(loopPositions[i].row, 0);
    }
  }
  EXPECT_GE(jumpsBack, 2);  // 45 s hold the first pass and at least two repeats of 112 rows
}

// One held C-4 of the 32-frame sine must sound at 8363 / 32 Hz: counts the
// rising zero crossings of the left channel over 2 s (0.5 s in).
TEST_P(WriterTest, SampleDataPlaysAtItsPitch) {
  Song song = SmallSong(GetParam(), false);
  for (Pattern& pattern : song.patterns) pattern = Pattern(64, 4);
  song.patterns[0].at(0, 0) = Cell{Note(4, 0), 1, 64, 0, 0};
  tools::ModPlugHandle modplug = tools::LoadForIntro(tools::WriteModule(song));
  ASSERT_TRUE(modplug);
  const std::vector<std::int16_t> pcm = tools::RenderForIntro(modplug.get(), 5 * SoundRate / 2);
  ASSERT_EQ(pcm.size(), 5u * SoundRate);
  int crossings = 0;
  for (std::size_t i = SoundRate + 2; i < pcm.size(); i += 2) {
    if (pcm[i - 2] < 0 && pcm[i] >= 0) ++crossings;
  }
  EXPECT_NEAR(crossings, 2 * 8363.0 / 32.0, 2 * 261.3 * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Formats, WriterTest, ::testing::ValuesIn(AllFormats),
                         [](const ::testing::TestParamInfo<ModuleFormat>& param) { return FormatName(param.param); });

TEST(LayoutBytes, SignaturesAndHeaderFieldsSitAtTheirOffsets) {
  const auto xm = tools::WriteXm(SmallSong(ModuleFormat::Xm, false));
  EXPECT_EQ(std::string(xm.begin(), xm.begin() + 17), "Extended Module: ");
  EXPECT_EQ(xm[37], 0x1A);
  EXPECT_EQ(xm[58] | (xm[59] << 8), 0x0104);
  EXPECT_EQ(xm[64] | (xm[65] << 8), 3);  // orders
  EXPECT_EQ(xm[66] | (xm[67] << 8), 2);  // restart position
  EXPECT_EQ(xm[68] | (xm[69] << 8), 4);  // channels

  const auto it = tools::WriteIt(SmallSong(ModuleFormat::It, false));
  EXPECT_EQ(std::string(it.begin(), it.begin() + 4), "IMPM");
  EXPECT_EQ(it[32] | (it[33] << 8), 4);  // orders with the end marker
  EXPECT_EQ((std::vector<int>{it[192], it[193], it[194], it[195]}), (std::vector<int>{0, 1, 2, 255}));
  EXPECT_EQ(it[64 + 4], 32 | 128) << "channels beyond the song's are disabled";

  Song mod = SmallSong(ModuleFormat::Mod31, false);
  const auto m31 = tools::WriteMod(mod);
  EXPECT_EQ(std::string(m31.begin() + 1080, m31.begin() + 1084), "M.K.");
  EXPECT_EQ(m31[950], 3);
  EXPECT_EQ(m31[951], 127);
  EXPECT_EQ(m31.size(), 1084u + 3 * 1024 + 2 * 2048);

  mod.format = ModuleFormat::Mod15;
  mod.restartPosition = 120;  // byte values differ from the Mod31 case above
  const auto m15 = tools::WriteMod(mod);
  EXPECT_EQ(m15[470], 3);
  EXPECT_EQ(m15[471], 120);
  EXPECT_EQ(m15.size(), 600u + 3 * 1024 + 2 * 2048);
}

TEST(XmExtensionChunks, BothPlayersReadPastThemAndFindTheNames) {
  const Song song = SmallSong(ModuleFormat::Xm, false);
  const auto bytes = tools::WriteXm(song);
  const std::size_t chunks = song.message.size() + 8 + 3 * 32 + 8 + 4 * 20 + 8;
  const std::string tail(bytes.end() - static_cast<long>(chunks), bytes.end());
  EXPECT_EQ(tail.substr(0, 4), "text");
  EXPECT_EQ(tail.substr(8 + song.message.size(), 4), "PNAM");

  tools::ModPlugHandle modplug = tools::LoadForIntro(bytes);
  ASSERT_TRUE(modplug);
  ASSERT_NE(ModPlug_GetMessage(modplug.get()), nullptr);
  EXPECT_NE(std::string(ModPlug_GetMessage(modplug.get())).find("of two lines"), std::string::npos);
  OpenMptHandle openmpt = LoadOpenMpt(bytes);
  ASSERT_TRUE(openmpt);
  EXPECT_NE(OpenMptString(openmpt_module_get_metadata(openmpt.get(), "message")).find("of two lines"),
            std::string::npos);
  EXPECT_EQ(OpenMptString(openmpt_module_get_pattern_name(openmpt.get(), 2)), "chorus");
  EXPECT_EQ(OpenMptString(openmpt_module_get_channel_name(openmpt.get(), 3)), "drums");
  EXPECT_NEAR(openmpt_module_get_duration_seconds(openmpt.get()), 144 * 0.12, 0.05);
}

TEST(WriterRefusals, SongsThatDoNotFitTheirFormatAreRefused) {
  struct Case {
    const char* what;
    ModuleFormat format;
    void (*spoil)(Song&);
  };
  const Case cases[] = {
      {"order names a missing pattern", ModuleFormat::Xm, [](Song& s) { s.orders.push_back(3); }},
      {"cell names a missing instrument", ModuleFormat::It, [](Song& s) { s.patterns[0].at(5, 0).instrument = 3; }},
      {"row with the wrong channel count", ModuleFormat::Xm, [](Song& s) { s.patterns[1].cells[3].pop_back(); }},
      {"note below MOD's periods", ModuleFormat::Mod31, [](Song& s) { s.patterns[0].at(5, 0).note = Note(1, 11); }},
      {"note above MOD's periods", ModuleFormat::Mod31, [](Song& s) { s.patterns[0].at(5, 0).note = Note(7, 0); }},
      {"MOD pattern of 32 rows", ModuleFormat::Mod31, [](Song& s) { s.patterns[2] = Pattern(32, 4); }},
      {"volume and effect in one MOD cell", ModuleFormat::Mod31,
       [](Song& s) { s.patterns[0].at(0, 1).volume = 10; }},
      {"pattern no order names", ModuleFormat::Mod31, [](Song& s) { s.patterns.emplace_back(64, 4); }},
      {"16 samples in a 15-sample MOD", ModuleFormat::Mod15,
       [](Song& s) { s.instruments.resize(16, s.instruments[0]); }},
      {"control character in a 15-sample title", ModuleFormat::Mod15, [](Song& s) { s.title = "ab\x01"; }},
      {"title taken for another format", ModuleFormat::Mod15, [](Song& s) { s.title = "K:hello"; }},
      {"MOD without sample data", ModuleFormat::Mod31,
       [](Song& s) {
         for (Instrument& i : s.instruments) {
           i.sample.data.clear();
           i.sample.loopLength = 0;
         }
       }},
      {"six channels in a MOD", ModuleFormat::Mod31, [](Song& s) { s.channels = 6; }},
      {"F00 in an IT", ModuleFormat::It,
       [](Song& s) { s.patterns[0].at(7, 0) = Cell{tools::NoNote, 0, -1, fx::SetSpeedTempo, 0}; }},
      {"loop beyond the sample", ModuleFormat::Xm, [](Song& s) { s.instruments[0].sample.loopLength += 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Song song = SmallSong(c.format, false);
    EXPECT_NO_THROW(tools::WriteModule(song));
    c.spoil(song);
    EXPECT_THROW(tools::WriteModule(song), std::invalid_argument);
  }
}

}  // namespace
}  // namespace invitro::testing
