// use_song run as scripts/use-song runs it, on a copy of assets/: each
// refusal gives its sentence and status 2 and leaves the tree as it was; a
// taken song lands byte for byte by the steps of assets/sources.txt; the
// composition comes back byte for byte; --check changes nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "asset_sources.h"
#include "song_placement.h"
#include "song_rules.h"
#include "support/tiny_mod.h"

namespace invitro::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

// A looping song for the main slot and one that ends, from tiny_mod.h.
Bytes LoopingMod() {
  TinyMod mod;
  mod.orders = 3;
  mod.jumps = {{2, 1}};
  return mod.Bytes();
}
Bytes EndingMod() { return TinyMod{}.Bytes(); }

// A Scream Tracker 3 module of 336 bytes: one 64-row pattern playing a
// looped 64-byte sample on its first row, then the order list's end.
Bytes TinyS3m() {
  Bytes s(0x150, 0);
  const auto u16 = [&](std::size_t at, int v) {
    s[at] = static_cast<std::uint8_t>(v & 0xFF);
    s[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  std::memcpy(s.data(), "tiny s3m", 8);
  s[0x1C] = 0x1A;
  s[0x1D] = 16;
  u16(0x20, 2);  // orders
  u16(0x22, 1);  // instruments
  u16(0x24, 1);  // patterns
  u16(0x28, 0x1320);
  u16(0x2A, 2);  // unsigned samples
  std::memcpy(s.data() + 0x2C, "SCRM", 4);
  s[0x30] = 64;
  s[0x31] = 6;
  s[0x32] = 125;
  s[0x33] = 0xB0;
  for (int c = 0; c < 32; ++c) s[0x40 + c] = c < 4 ? static_cast<std::uint8_t>(c % 2 ? 8 + c : c) : 255;
  s[0x60] = 0;
  s[0x61] = 255;
  u16(0x62, 0x70 / 16);
  u16(0x64, 0xC0 / 16);
  // The instrument: a sample at paragraph 0x11, 64 bytes, looped.
  s[0x70] = 1;
  u16(0x7E, 0x110 / 16);
  s[0x80] = 64;
  s[0x88] = 64;
  s[0x8C] = 64;
  s[0x8F] = 1;
  u16(0x90, 8363);
  std::memcpy(s.data() + 0xBC, "SCRS", 4);
  // The pattern: row 0 plays C-5 with instrument 1 on channel 0.
  const Bytes row0 = {0x20, 0x40, 1};
  std::size_t at = 0xC2;
  for (std::uint8_t b : row0) s[at++] = b;
  for (int row = 0; row < 64; ++row) s[at++] = 0;
  u16(0xC0, static_cast<int>(at - 0xC0));
  for (int i = 0; i < 64; ++i) s[0x110 + i] = static_cast<std::uint8_t>(128 + (i < 32 ? 60 : -60));
  return s;
}

// A MultiTracker module: both players read it, the intro does not take it.
Bytes TinyMtm() {
  Bytes m = Text("MTM\x10");
  m.resize(24, 0);
  const Bytes fields = {1, 0, 1, 1, 0, 0, 1, 0, 64, 4};  // tracks, last pattern, last order, comment, samples, ...
  m.insert(m.end(), fields.begin(), fields.end());
  for (int c = 0; c < 32; ++c) m.push_back(c < 4 ? 7 : 0);
  Bytes sample(37, 0);
  sample[22] = 32;  // length
  sample[30] = 32;  // loop end
  sample[35] = 64;  // volume
  m.insert(m.end(), sample.begin(), sample.end());
  m.resize(m.size() + 128, 0);  // orders
  Bytes track(192, 0);
  track[0] = 24 << 2;
  track[1] = 1 << 4;
  m.insert(m.end(), track.begin(), track.end());
  for (int p = 0; p < 2; ++p) {
    for (int c = 0; c < 32; ++c) {
      m.push_back(c < 4 ? 1 : 0);
      m.push_back(0);
    }
  }
  for (int i = 0; i < 32; ++i) m.push_back(static_cast<std::uint8_t>((i * 8) & 0x7F));
  return m;
}

struct ToolRun {
  int status;
  std::string output;
};

class UseSongTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("invitro_use_song_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "handed");
    fs::copy(INVITRO_ASSETS_DIR, assets(), fs::copy_options::recursive);
    original_ = Tree();
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path assets() const { return dir_ / "assets"; }

  // Every file under the copy of assets/ and its bytes.
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(assets())) {
      if (entry.is_regular_file()) tree[fs::relative(entry.path(), assets()).string()] = ReadText(entry.path());
    }
    return tree;
  }

  fs::path Hand(const std::string& name, const Bytes& bytes) {
    const fs::path path = dir_ / "handed" / name;
    WriteBytes(path, bytes);
    return path;
  }

  ToolRun UseSong(const std::string& arguments) {
    const fs::path output = dir_ / "output.txt";
    const std::string command = std::string(INVITRO_USE_SONG) + " --assets '" + assets().string() + "' " +
                                arguments + " >'" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(output)};
  }

  fs::path dir_;
  std::map<std::string, std::string> original_;
};

TEST_F(UseSongTest, EachBrokenRuleIsRefusedWithItsSentenceAndNothingChanges) {
  struct Case {
    const char* name;
    int slot;
    Bytes bytes;
    std::string sentence;
  };
  Bytes cut = EndingMod();
  cut.resize(cut.size() - 100);
  const Case cases[] = {
      {"empty.xm", 3, {}, "is empty: it holds no module"},
      {"notes.xm", 3, Text("Our party song: see you there!\n"), "is no module either player can read"},
      {"song.mod", 3, cut, "ends after " + std::to_string(cut.size()) + " bytes, but its own headers give"},
      {"tune.mtm", 3, TinyMtm(), "is a MultiTracker module, and the intro takes MOD (15 or 31 samples), S3M, XM and IT"},
      {"ending.mod", 0, EndingMod(), "plays 0:02 and then stops, but the main song must come back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path handed = Hand(c.name, c.bytes);
    const ToolRun run = UseSong(std::to_string(c.slot) + " '" + handed.string() + "'");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("use-song: refused: \"" + handed.string() + "\" " + c.sentence), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Nothing changed."), std::string::npos);
    EXPECT_TRUE(Tree() == original_) << "the tree changed";
  }
}

TEST_F(UseSongTest, SongsTooLargeTogetherAreRefused) {
  // Slot 10's file grown so that the others take all but a little of the
  // room: a small, good hidden song no longer fits beside them.
  std::string error;
  const fs::path other = assets() / tools::ReadAssetSources(assets() / "sources.txt", &error)->Find("song10")->file;
  const std::uintmax_t others = *tools::OtherSongsBytes(assets(), 3, &error);
  const std::uintmax_t grown = tools::MaxAllSongsBytes - others + fs::file_size(other) - 100;
  fs::resize_file(other, grown);
  const auto tree = Tree();
  const fs::path handed = Hand("small.mod", EndingMod());
  const ToolRun run = UseSong("3 '" + handed.string() + "'");
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("\"" + handed.string() + "\" would make the eleven songs take"), std::string::npos)
      << run.output;
  EXPECT_TRUE(Tree() == tree) << "the tree changed";
  // With room for it, the same song is taken.
  fs::resize_file(other, grown - EndingMod().size());
  EXPECT_EQ(UseSong("3 '" + handed.string() + "'").status, 0);
}

TEST_F(UseSongTest, AFileThatCannotBeReadIsRefused) {
  const ToolRun missing = UseSong("4 '" + (dir_ / "handed" / "nowhere.xm").string() + "'");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("cannot be read: there is no such file"), std::string::npos) << missing.output;
  const ToolRun folder = UseSong("4 '" + (dir_ / "handed").string() + "'");
  EXPECT_EQ(folder.status, 2);
  EXPECT_NE(folder.output.find("cannot be read: it is no file"), std::string::npos) << folder.output;
  EXPECT_TRUE(Tree() == original_);
}

TEST_F(UseSongTest, ABroughtMainSongLandsByteForByteAndItsCompositionComesBack) {
  // From a tree whose main song is the composed one, whatever this
  // checkout's is.
  if (original_.at("sources.txt").find("songs/song00_main.xm            composed\n") == std::string::npos) {
    ASSERT_EQ(UseSong("0 --composed").status, 0);
    original_ = Tree();
  }
  const Bytes song = LoopingMod();
  const fs::path handed = Hand("Party Anthem (final).MOD", song);
  const ToolRun run = UseSong("0 '" + handed.string() + "'");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* line : {"  format    MOD, 31 samples", "  orders    3", "  comes back from order 2 row 31 to order 1",
                           "  peak      ", "Next: scripts/record-references"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  }

  std::map<std::string, std::string> expected = original_;
  expected.erase("songs/song00_main.xm");
  expected.erase("songs/song00_main.txt");
  expected["songs/song00_party_anthem_final.mod"] = std::string(song.begin(), song.end());
  std::string& sources = expected["sources.txt"];
  const std::string composedLine = "song00           songs/song00_main.xm            composed\n";
  ASSERT_NE(sources.find(composedLine), std::string::npos);
  sources.replace(sources.find(composedLine), composedLine.size(),
                  "song00           songs/song00_party_anthem_final.mod brought Party Anthem (final).MOD\n");
  EXPECT_TRUE(Tree() == expected) << ReadText(assets() / "sources.txt");

  // The same name again gets another file, never the one in use.
  ASSERT_EQ(UseSong("0 '" + handed.string() + "'").status, 0);
  EXPECT_TRUE(fs::exists(assets() / "songs/song00_party_anthem_final_2.mod"));
  EXPECT_FALSE(fs::exists(assets() / "songs/song00_party_anthem_final.mod"));

  const ToolRun back = UseSong("0 --composed");
  ASSERT_EQ(back.status, 0) << back.output;
  EXPECT_TRUE(Tree() == original_) << "the composition, its dump and sources.txt as they were";
  EXPECT_EQ(UseSong("0 --composed").status, 0) << "a composed slot stays as it is";
  EXPECT_TRUE(Tree() == original_);
}

TEST_F(UseSongTest, HiddenSongsMayEndAndTakeEveryFormat) {
  struct Case {
    const char* name;
    int slot;
    Bytes bytes;
    const char* file;
    const char* format;
  };
  const Case cases[] = {
      {"ending.mod", 2, EndingMod(), "songs/song02_ending.mod", "MOD, 31 samples"},
      {"TINY.S3M", 7, TinyS3m(), "songs/song07_tiny.s3m", "S3M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = UseSong(std::to_string(c.slot) + " '" + Hand(c.name, c.bytes).string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(std::string("  format    ") + c.format + " ("), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(", then it ends"), std::string::npos) << run.output;
    EXPECT_EQ(ReadText(assets() / c.file), std::string(c.bytes.begin(), c.bytes.end()));
  }
}

TEST_F(UseSongTest, CheckOnlyReportsAndChangesNothing) {
  const fs::path handed = Hand("anthem.mod", LoopingMod());
  const ToolRun run = UseSong("0 '" + handed.string() + "' --check");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Checked only: nothing changed."), std::string::npos) << run.output;
  EXPECT_TRUE(Tree() == original_);
}

TEST_F(UseSongTest, HelpAndBadArguments) {
  const ToolRun help = UseSong("--help");
  EXPECT_EQ(help.status, 2) << "--help with other arguments is no help";
  const std::string tool = INVITRO_USE_SONG;
  EXPECT_EQ(std::system((tool + " --help >/dev/null").c_str()), 0);
  const fs::path handed = Hand("anthem.mod", LoopingMod());
  for (const std::string arguments : {"", "11 x.mod", "-1 x.mod", "a x.mod", "3", "3 a.mod b.mod",
                                      "3 --composed x.mod", "3 x.mod --bogus"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(UseSong(arguments).status, 2);
  }
  EXPECT_TRUE(Tree() == original_);
}

TEST(BroughtNames, StemsAreLowercasedRunsOfLettersAndDigits) {
  struct Case {
    const char* handed;
    const char* current;
    const char* file;
  };
  const Case cases[] = {
      {"Party Anthem (final).XM", "songs/song04_trance.xm", "songs/song04_party_anthem_final.xm"},
      {"__--.xm", "songs/song04_trance.xm", "songs/song04_brought.xm"},
      {"trance.xm", "songs/song04_x.xm", "songs/song04_trance_2.xm"},  // the composition's own name
      {"b.xm", "songs/song04_b.xm", "songs/song04_b_2.xm"},
      {"b.xm", "songs/song04_b_2.xm", "songs/song04_b.xm"},
      {"a_very_long_name_that_goes_on_and_on_for_ever.xm", "songs/song04_trance.xm",
       "songs/song04_a_very_long_name_that_goes_on_an.xm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handed);
    EXPECT_EQ(tools::BroughtSongFile(4, c.handed, "xm", c.current), c.file);
  }
}

}  // namespace
}  // namespace invitro::testing
