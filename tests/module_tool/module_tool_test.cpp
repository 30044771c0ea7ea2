// The module tool as a program: it writes the committed song files byte for
// byte and their committed text dumps (the composed slots'; a slot that
// holds a musician's song has neither), one slot's or only the composed
// slots of a list, prints a dump, renders a slot to a WAV file, and refuses
// bad arguments with status 2.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "song_files.h"
#include "support/embedded_origin.h"

namespace invitro::testing {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector, which is
// why callers assert non-empty before comparing.
std::vector<char> ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs the tool with its standard output going to `output`.
int RunTool(const std::string& arguments, const std::string& output = "/dev/null") {
  // The arguments go through the shell unquoted, so it splits them into words as a command line
  // would; standard error is thrown away and standard output goes to `output`.
  const std::string command = std::string(INVITRO_MODULE_TOOL) + " " + arguments + " >" + output + " 2>/dev/null";
  const int status = std::system(command.c_str());
  // A tool killed by a signal gives -1, so a crash never matches an expected status of 0, 1 or 2.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ModuleToolTest : public ::testing::Test {
 protected:
  // Each test gets its own directory, named after the test; it is removed first so files left by
  // an earlier run cannot be counted as written.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("invitro_module_tool_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ModuleToolTest, WritesTheCommittedSongFilesAndDumpsByteForByte) {
  ASSERT_EQ(RunTool("--out " + dir_.string()), 0);
  const auto written = std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
  // Two files per SongFiles entry, a song and its dump, and nothing else in the directory.
  EXPECT_EQ(written, 2 * static_cast<long>(tools::SongFiles.size())) << "the tool writes exactly the songs and dumps";
  for (const tools::SongFile& song : tools::SongFiles) {
    // Only composed slots have committed files to compare against; a slot holding a musician's
    // song is skipped.
    if (!Composed(SongRole(song.slot))) continue;
    EXPECT_EQ(EmbeddedSource(SongRole(song.slot)).file, "songs/" + std::string(song.fileName));
    for (const std::string& name : {std::string(song.fileName), tools::DumpFileName(song)}) {
      SCOPED_TRACE(name);
      const std::vector<char> committed = ReadFile(fs::path(INVITRO_SONGS_DIR) / name);
      ASSERT_FALSE(committed.empty());
      EXPECT_TRUE(ReadFile(dir_ / name) == committed) << "regenerate with module_tool --out assets/songs";
    }
  }
}

TEST_F(ModuleToolTest, PrintsTheDumpOfASlotAsItWritesIt) {
  const fs::path printed = dir_ / "dump.txt";
  // The same slot is dumped to standard output and written with --out, so the printed text must
  // equal the written dump byte for byte.
  ASSERT_EQ(RunTool("--dump 3", printed.string()), 0);
  ASSERT_EQ(RunTool("--out " + dir_.string() + " --slot 3"), 0);
  // Index 3 of SongFiles is taken to be slot 3's entry, the one --slot 3 wrote.
  const tools::SongFile& ballad = tools::SongFiles[3];
  const std::vector<char> text = ReadFile(printed);
  EXPECT_TRUE(text == ReadFile(dir_ / tools::DumpFileName(ballad)));
  EXPECT_TRUE(std::string(text.begin(), text.end()).starts_with("title     invitro ballad\n"));
}

TEST_F(ModuleToolTest, WritesOneSlotOrOnlyTheComposedSlotsOfAList) {
  const fs::path one = dir_ / "one";
  ASSERT_EQ(RunTool("--out " + one.string() + " --slot 3"), 0);
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(one)) written.push_back(entry.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"song03_ballad.mod", "song03_ballad.txt"}));

  // Slots 3 and 5 hold a musician's songs: their compositions stay away.
  const fs::path list = dir_ / "sources.txt";
  // Each list line names a role, a path, its kind and, for a brought song, the original file; only
  // composed song lines produce files, so song03, song05 and the splash picture add nothing here.
  std::ofstream(list) << "# a list\n"
                         "song00 songs/song00_main.xm composed\n"
                         "song03 songs/song03_our_tune.xm brought Our Tune.xm\n"
                         "song05 songs/song05_x.mod brought x.mod\n"
                         "splash pictures/splash.png composed\n";
  const fs::path some = dir_ / "some";
  ASSERT_EQ(RunTool("--out " + some.string() + " --sources " + list.string()), 0);
  written.clear();
  for (const auto& entry : fs::directory_iterator(some)) written.push_back(entry.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"song00_main.txt", "song00_main.xm"}));

  // A composed slot under another name than the tool writes is an error.
  std::ofstream(list) << "song01 songs/song01_other.it composed\n";
  // Status 1 means a valid command that failed on its content, unlike status 2 for a bad command
  // line.
  EXPECT_EQ(RunTool("--out " + some.string() + " --sources " + list.string()), 1);
}

TEST_F(ModuleToolTest, HelpPrintsTheUsageAndSucceeds) {
  const fs::path printed = dir_ / "help.txt";
  ASSERT_EQ(RunTool("--help", printed.string()), 0);
  const std::vector<char> text = ReadFile(printed);
  EXPECT_TRUE(std::string(text.begin(), text.end()).starts_with("usage: module_tool --out DIR [--slot SLOT | --sources FILE]\n"));
}

TEST_F(ModuleToolTest, RendersASlotToA44100HzStereoWav) {
  const fs::path wav = dir_ / "lullaby.wav";
  ASSERT_EQ(RunTool("--wav 10 " + wav.string() + " --seconds 2"), 0);
  const std::vector<char> bytes = ReadFile(wav);
  // A 44-byte header, then 2 seconds × 44100 frames × 4 bytes per frame (two 16-bit channels) =
  // 352800 bytes of samples.
  ASSERT_EQ(bytes.size(), 44u + 2u * 44100u * 4u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  // Reads four bytes at `at` as a little-endian unsigned 32-bit number; the casts through unsigned
  // char keep bytes above 127 from sign-extending.
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
  };
  // Header offsets: 24 holds the sample rate, 22 the channel count, 34 the bits per sample (both
  // 16-bit fields, hence the mask) and 40 the data size.
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u32(22) & 0xFFFF, 2u) << "stereo";
  EXPECT_EQ(u32(34) & 0xFFFF, 16u) << "16-bit";
  EXPECT_EQ(u32(40), 2u * 44100u * 4u);
  // At least one non-zero sample byte, so the render is not silence.
  const bool sound = std::any_of(bytes.begin() + 44, bytes.end(), [](char c) { return c != 0; });
  EXPECT_TRUE(sound);
}

TEST_F(ModuleToolTest, RefusesBadArgumentsWithStatus2) {
  const std::string wav = (dir_ / "x.wav").string();
  // Missing values, slots out of range or not numeric, extra words, --slot with --sources
  // together, and zero or malformed seconds; slot 10 is accepted above while 11 is refused here.
  const std::string cases[] = {
      "",
      "--bogus",
      "--out",
      "--out a b",
      "--out a --slot",
      "--out a --slot 11",
      "--out a --slot x",
      "--out a --sources",
      "--out a --slot 3 --sources b",
      "--wav",
      "--wav 3",
      "--wav 11 " + wav,
      "--wav -1 " + wav,
      "--wav x " + wav,
      "--wav 3 " + wav + " --seconds",
      "--wav 3 " + wav + " --seconds 0",
      "--wav 3 " + wav + " --seconds 2x",
      "--wav 3 " + wav + " --minutes 2",
      "--check extra",
      "--dump",
      "--dump 11",
      "--dump x",
      "--dump 3 4",
      "--help me",
  };
  for (const std::string& arguments : cases) {
    EXPECT_EQ(RunTool(arguments), 2) << "module_tool " << arguments;
  }
  // The --wav cases all fail before anything is written, so the target file never appears.
  EXPECT_FALSE(fs::exists(wav)) << "nothing is written on a bad command";
}

}  // namespace
}  // namespace invitro::testing
