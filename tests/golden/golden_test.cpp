// Every frame, every sound sample, every embedded file, every character of
// the texts and the information file as recorded: one fixed capture (the
// splash, the pause and some two and a half thousand loop frames with hidden
// songs started on the way), the files linked into the program, the
// invitation texts and the information file the build writes, as digests
// against the tables beside this file.  Every run writes the tables it saw to
// seen/ in its build folder; when output is meant to change,
// scripts/record-references records them again from there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "embedded_sources.h"
#include "support/frame_digest.h"
#include "text/invitation_texts.h"
#include "text/scroller.h"
#include "text/typewriter.h"
#include "tools/capture/capture.h"

namespace invitro::capture {
namespace {

using invitro::testing::ByteDigest;

std::string Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string ReadText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The table as recorded against the table as it is now, line by line; the
// table as it is now is also written to `actualPath` for a diff.
void ExpectSameTable(const char* recordedPath, const char* actualPath, const std::string& actual) {
  std::ofstream(actualPath, std::ios::binary) << actual;
  const std::string recorded = ReadText(recordedPath);
  ASSERT_FALSE(recorded.empty()) << "no recorded table at " << recordedPath;
  const auto want = Lines(recorded), got = Lines(actual);
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "(none)";
    const std::string g = i < got.size() ? got[i] : "(none)";
    EXPECT_EQ(g, w) << "line " << i + 1 << "; diff " << recordedPath << " " << actualPath;
  }
}

// The run the table records.  The capture ends after its last frame, or on
// the Escape there, whichever the program reaches first.
constexpr std::uint64_t Seed = 7;
constexpr int LastFrame = 3000;
constexpr int BlockFrames = 100;
const char* const KeysSpec = "900-902:Z,1500:Return,2200:K,2650:Y,3000:Escape";

const std::vector<KeyHold>& Keys() {
  static const std::vector<KeyHold> keys = {
      {KeyCodeByName("Z"), 900, 902},
      {KeyCodeByName("Return"), 1500, 1500},
      {KeyCodeByName("K"), 2200, 2200},
      {KeyCodeByName("Y"), 2650, 2650},
      {KeyCodeByName("Escape"), 3000, 3000},
  };
  return keys;
}

// One line per block of at most BlockFrames frames, a block never crossing
// from one stage into the next: the frames' pixels and the sound played
// after each of them.
std::string CaptureTable() {
  struct Block {
    int first = 0, last = 0;
    Stage stage = Stage::FadeIn;
    std::uint64_t pixels = invitro::testing::FnvOffsetBasis;
  };
  std::vector<Block> blocks;
  CaptureRun run;
  run.seed = Seed;
  run.keys = Keys();
  run.lastFrame = LastFrame;
  run.onFrame = [&](const CapturedFrame& frame) {
    if (blocks.empty() || blocks.back().stage != frame.stage ||
        frame.number - blocks.back().first >= BlockFrames) {
      blocks.push_back({frame.number, frame.number, frame.stage});
    }
    blocks.back().last = frame.number;
    blocks.back().pixels = ByteDigest(frame.pixels, blocks.back().pixels);
  };
  const CaptureResult result = RunCapture(run);

  std::string table = "# invitro-capture --seed " + std::to_string(Seed) + " --frames 1-" +
                      std::to_string(LastFrame) + " --keys " + KeysSpec + "\n" +
                      "# FNV-1a 64 of each block's pixels (32-bit colours, rows top down) and of\n"
                      "# the sound played after its frames (16-bit stereo samples, 735 sample\n"
                      "# frames per frame, little end first).\n"
                      "# frames " + std::to_string(result.frames) + ", sound samples " +
                      std::to_string(result.sound.size()) + "\n"
                      "# first  last  stage     pixels            sound\n";
  const std::span<const std::int16_t> sound(result.sound);
  const std::size_t perFrame = SampleFramesPerFrame * 2;
  for (const Block& b : blocks) {
    const std::size_t from = std::min(sound.size(), static_cast<std::size_t>(b.first - 1) * perFrame);
    const std::size_t to = std::min(sound.size(), static_cast<std::size_t>(b.last) * perFrame);
    char line[96];
    std::snprintf(line, sizeof line, "%6d %5d  %-8s  %s  %s\n", b.first, b.last, StageName(b.stage),
                  Hex(b.pixels).c_str(), Hex(ByteDigest(sound.subspan(from, to - from))).c_str());
    table += line;
  }
  return table;
}

// libmodplug carries some mixer state from one load to the next within a
// process, so the capture runs once per test process: this is the only test
// here that plays sound.
TEST(Golden, TheCaptureDrawsEveryFrameAndPlaysEverySampleAsRecorded) {
  ExpectSameTable(INVITRO_GOLDEN_TABLE_DIR "/capture.txt", INVITRO_GOLDEN_ACTUAL_DIR "/capture.txt",
                  CaptureTable());
}

TEST(Golden, EveryEmbeddedFileIsLinkedInAsRecorded) {
  std::string table =
      "# The files linked into the program: FNV-1a 64 of their bytes.\n"
      "# role           file                              bytes  digest\n";
  for (const embedded::Source& source : embedded::Sources) {
    const std::span<const std::uint8_t> bytes = source.bytes();
    char line[160];
    std::snprintf(line, sizeof line, "%-16s %-32s %7zu  %s\n", source.role, source.file, bytes.size(),
                  Hex(ByteDigest(bytes)).c_str());
    table += line;
  }
  ExpectSameTable(INVITRO_GOLDEN_TABLE_DIR "/embedded_files.txt",
                  INVITRO_GOLDEN_ACTUAL_DIR "/embedded_files.txt", table);
}

// Every character of both texts, of which the capture shows only a part, and
// where the scroller pauses: the tests of the texts' forms find the marks in
// the built texts, so this table is where this year's places are pinned.
TEST(Golden, TheInvitationTextsReadAsRecorded) {
  InvitationTexts texts;
  Scroller scroller;
  Typewriter typewriter;
  BuildInvitationTexts(texts, scroller, typewriter);
  const std::string_view pages(texts.PageText);
  std::string table =
      "# The invitation texts: FNV-1a 64 of each page and of the scroller's message,\n"
      "# and where the message's pause marks (\"@\") stand, counted from 1.\n"
      "# text         characters  digest\n";
  auto add = [&](const std::string& name, std::string_view text) {
    char line[96];
    std::snprintf(line, sizeof line, "%-14s %10zu  %s\n", name.c_str(), text.size(),
                  Hex(ByteDigest(std::span<const char>(text.data(), text.size()))).c_str());
    table += line;
  };
  for (int page = 0; page * PageSize < static_cast<int>(pages.size()); ++page) {
    add("page " + std::to_string(page + 1), pages.substr(static_cast<std::size_t>(page * PageSize), PageSize));
  }
  add("scroll text", texts.ScrollText);
  table += "pause marks   ";
  for (std::size_t i = 0; i < texts.ScrollText.size(); ++i) {
    if (texts.ScrollText[i] == '@') {
      table += ' ';
      table += std::to_string(i + 1);
    }
  }
  table += "\n";
  ExpectSameTable(INVITRO_GOLDEN_TABLE_DIR "/texts.txt", INVITRO_GOLDEN_ACTUAL_DIR "/texts.txt", table);
}

// The information file the build writes beside the program from its template
// and the party's facts.
TEST(Golden, TheInformationFileReadsAsRecorded) {
  const std::string text = ReadText(INVITRO_INFORMATION_FILE_PATH);
  ASSERT_FALSE(text.empty()) << "no information file at " << INVITRO_INFORMATION_FILE_PATH;
  char line[96];
  std::snprintf(line, sizeof line, "%-16s %7zu  %s\n", "information file", text.size(),
                Hex(ByteDigest(std::span<const char>(text.data(), text.size()))).c_str());
  ExpectSameTable(INVITRO_GOLDEN_TABLE_DIR "/information_file.txt",
                  INVITRO_GOLDEN_ACTUAL_DIR "/information_file.txt",
                  std::string("# The information file: FNV-1a 64 of its bytes.\n"
                              "# file              bytes  digest\n") + line);
}

}  // namespace
}  // namespace invitro::capture
