// The offline capture: the viewer's frame numbering, determinism, the sound
// track's alignment, and the command line's refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "embedded_assets.h"
#include "facts/shared_facts.h"
#include "platform/picture.h"
#include "platform/raster.h"
#include "tools/capture/capture.h"
#include "tools/capture/capture_options.h"

namespace invitro::capture {
namespace {

std::uint64_t Hash(std::span<const Colour> pixels, std::uint64_t h = 1469598103934665603ull) {
  for (Colour c : pixels) h = (h ^ c) * 1099511628211ull;
  return h;
}

struct Recorded {
  std::vector<std::uint64_t> hashes;
  std::map<Stage, int> stageCounts;
  std::map<int, std::vector<Colour>> kept;
  CaptureResult result;
};

Recorded Record(std::uint64_t seed, int lastFrame, std::vector<int> keep = {}) {
  Recorded r;
  CaptureRun run;
  run.seed = seed;
  run.lastFrame = lastFrame;
  run.onFrame = [&](const CapturedFrame& f) {
    EXPECT_EQ(f.number, static_cast<int>(r.hashes.size()) + 1);
    r.hashes.push_back(Hash(f.pixels));
    ++r.stageCounts[f.stage];
    if (std::find(keep.begin(), keep.end(), f.number) != keep.end()) {
      r.kept[f.number].assign(f.pixels.begin(), f.pixels.end());
    }
  };
  r.result = RunCapture(run);
  return r;
}

long long Energy(const std::vector<std::int16_t>& sound, int firstFrame, int lastFrame) {
  long long sum = 0;
  std::size_t from = static_cast<std::size_t>(firstFrame - 1) * SampleFramesPerFrame * 2;
  std::size_t to = std::min(sound.size(), static_cast<std::size_t>(lastFrame) * SampleFramesPerFrame * 2);
  for (std::size_t i = from; i < to; ++i) sum += std::abs(static_cast<int>(sound[i]));
  return sum;
}

TEST(Capture, NumbersFramesAsTheViewerSeesThemAndDrawsTheSameFramesForTheSameSeed) {
  Recorded a = Record(42, 500);
  Recorded b = Record(42, 500);
  ASSERT_EQ(a.result.frames, 500);
  EXPECT_EQ(a.stageCounts[Stage::FadeIn], 254);
  EXPECT_EQ(a.stageCounts[Stage::FadeOut], 127);
  EXPECT_EQ(a.stageCounts[Stage::Pause], 60);
  EXPECT_EQ(a.stageCounts[Stage::Loop], 500 - 441);
  // The pause shows the last fade-out frame, unchanged.
  for (int f = 382; f <= 441; ++f) EXPECT_EQ(a.hashes[f - 1], a.hashes[380]) << f;

  EXPECT_EQ(a.hashes, b.hashes);
  EXPECT_EQ(a.result.sound.size(), 500u * SampleFramesPerFrame * 2);

  // Another seed lays out other stars.
  Recorded c = Record(43, 443);
  EXPECT_NE(a.hashes[442], c.hashes[442]);
  EXPECT_EQ(a.hashes[380], c.hashes[380]) << "the splash does not depend on the seed";
}

TEST(Capture, TheMusicStartsAtTheEndOfTheFadeIn) {
  Recorded r = Record(1, 460);
  const auto& sound = r.result.sound;
  EXPECT_EQ(Energy(sound, 1, 253), 0) << "silence while the picture fades in";
  EXPECT_GT(Energy(sound, 255, 300), 0);
  EXPECT_GT(Energy(sound, 382, 441), 0) << "the song plays through the pause";
  EXPECT_GT(Energy(sound, 442, 460), 0);
}

TEST(Capture, TheFirstLoopFrameShowsBandsRainbowLinesAndTheLogo) {
  Recorded r = Record(9, 442, {442});
  const auto& frame = r.kept.at(442);
  auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y) * ScreenWidth + x]; };
  // Rows 101 and 389: loop frame 1 draws the upper strip at -2000 (strip
  // column 2000 is cyan) and the lower one at -500 (strip column 500 is green).
  EXPECT_EQ(at(0, 101), RgbColour(0, 255, 255));
  EXPECT_EQ(at(0, 389), RgbColour(0, 255, 0));
  // The band: its last row, beside the logo, and the bottom band's last row.
  EXPECT_EQ(at(0, 100), BandColour);
  EXPECT_EQ(at(639, 479), BandColour);
  // The logo's left edge sits at x = 15 in loop frame 1: every opaque logo
  // pixel shows there unchanged.
  auto logo = DecodePng(embedded::logo_png());
  ASSERT_TRUE(logo.has_value());
  int compared = 0;
  for (int y = 0; y < logo->height; y += 3) {
    for (int x = 0; x + 15 < ScreenWidth && x < logo->width; x += 5) {
      Colour c = logo->pixels[static_cast<std::size_t>(y) * logo->width + x];
      if (c == TransparentColour) continue;
      ASSERT_EQ(at(15 + x, y), c) << x << "," << y;
      ++compared;
    }
  }
  EXPECT_GT(compared, 1000);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CaptureFiles, WritesTheFramesInTheRangeWithTheirStages) {
  auto dir = std::filesystem::temp_directory_path() / ("invitro-capture-" + std::to_string(::getpid()));
  std::string error;
  auto options = ParseCaptureOptions(
      {"--out", dir.string(), "--frames", "380-443", "--wav", (dir / "s.wav").string(), "--png",
       "--quiet"},
      error);
  ASSERT_TRUE(options) << error;
  ASSERT_EQ(CaptureToFiles(*options), 0);
  std::ifstream csv(dir / "frames.csv");
  std::string line;
  std::getline(csv, line);
  EXPECT_EQ(line, "frame,stage,stage_frame");
  std::vector<std::string> rows;
  while (std::getline(csv, line)) rows.push_back(line);
  ASSERT_EQ(rows.size(), 64u);
  EXPECT_EQ(rows.front(), "380,fade_out,126");
  EXPECT_EQ(rows[2], "382,pause,1");
  EXPECT_EQ(rows[61], "441,pause,60");
  EXPECT_EQ(rows.back(), "443,loop,2");
  EXPECT_TRUE(std::filesystem::exists(dir / "frame-000380.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "frame-000443.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "frame-000379.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "frame-000444.png"));
  EXPECT_EQ(std::filesystem::file_size(dir / "s.wav"), 44u + 64u * SampleFramesPerFrame * 4);
  std::filesystem::remove_all(dir);
}

// The WAV, written as the sound is made, says in its header how much it holds.
TEST(CaptureFiles, TheWavHeaderCountsTheSamplesWritten) {
  auto dir = std::filesystem::temp_directory_path() / ("invitro-wav-" + std::to_string(::getpid()));
  std::string error;
  auto options = ParseCaptureOptions(
      {"--out", dir.string(), "--frames", "250-262", "--wav", (dir / "s.wav").string(), "--quiet"},
      error);
  ASSERT_TRUE(options) << error;
  ASSERT_EQ(CaptureToFiles(*options), 0);
  const std::string wav = ReadFile(dir / "s.wav");
  ASSERT_EQ(wav.size(), 44u + 13u * SampleFramesPerFrame * 4);
  const auto u32 = [&wav](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at + 3])) << 24;
  };
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(u32(4), wav.size() - 8);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(u32(40), wav.size() - 44);
  EXPECT_EQ(u32(24), 44100u);
  // The song starts at frame 254: silence before, sound after.
  const auto nonZeroFrom = [&wav](std::size_t from, std::size_t to) {
    return std::any_of(wav.begin() + static_cast<std::ptrdiff_t>(from),
                       wav.begin() + static_cast<std::ptrdiff_t>(to), [](char c) { return c != 0; });
  };
  const std::size_t perFrame = SampleFramesPerFrame * 4;
  EXPECT_FALSE(nonZeroFrom(44, 44 + 3 * perFrame)) << "frames 250-252 are silent";
  EXPECT_TRUE(nonZeroFrom(44 + 5 * perFrame, wav.size())) << "the song plays from frame 255";
  EXPECT_FALSE(std::filesystem::exists(dir / "frame-000250.png")) << "no PNG unless asked";
  std::filesystem::remove_all(dir);
}

// A video streams through ffmpeg: every frame of the range, the sound joined
// to it, and no PNG files except the ones asked for.
TEST(CaptureFiles, VideoHoldsEveryFrameAndTheSound) {
  auto dir = std::filesystem::temp_directory_path() / ("invitro-video-" + std::to_string(::getpid()));
  std::string error;
  auto options = ParseCaptureOptions({"--out", dir.string(), "--frames", "430-519", "--video",
                                      (dir / "v.mp4").string(), "--png-frames", "500-501", "--quiet"},
                                     error);
  ASSERT_TRUE(options) << error;
  ASSERT_EQ(CaptureToFiles(*options), 0);
  ASSERT_TRUE(std::filesystem::exists(dir / "v.mp4"));
  const auto probe = [&dir](const char* stream, const char* entry) {
    const auto out = dir / "probe.txt";
    const std::string command = std::string("ffprobe -v error -count_frames -select_streams ") +
                                stream + " -show_entries stream=" + entry +
                                " -of default=nokey=1:noprint_wrappers=1 " + (dir / "v.mp4").string() +
                                " > " + out.string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::string text = ReadFile(out);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  };
  EXPECT_EQ(probe("v:0", "nb_read_frames"), "90");
  EXPECT_EQ(probe("v:0", "width,height"), "640\n480");
  EXPECT_EQ(probe("a:0", "codec_name,sample_rate,channels"), "aac\n44100\n2");
  EXPECT_TRUE(std::filesystem::exists(dir / "frame-000500.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "frame-000501.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "frame-000499.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "frame-000502.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "video-only.mp4")) << "the silent video is removed";

  // Frame 500 decoded from the video shows the colours of frame 500 as
  // captured, within what 4:2:0 chroma and the encoder lose.
  const auto decoded = dir / "decoded.png";
  const std::string decode = "ffmpeg -v error -y -i " + (dir / "v.mp4").string() +
                             " -vf 'select=eq(n\\,70)' -frames:v 1 -pix_fmt rgb24 " + decoded.string();
  ASSERT_EQ(std::system(decode.c_str()), 0) << decode;
  const auto readPicture = [](const std::filesystem::path& path) {
    const std::string bytes = ReadFile(path);
    return DecodePng({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  };
  const auto shown = readPicture(decoded), captured = readPicture(dir / "frame-000500.png");
  ASSERT_TRUE(shown && captured);
  ASSERT_EQ(shown->pixels.size(), captured->pixels.size());
  double difference[3] = {};
  for (std::size_t i = 0; i < shown->pixels.size(); ++i) {
    const Colour a = shown->pixels[i], b = captured->pixels[i];
    difference[0] += std::abs(RedOf(a) - RedOf(b));
    difference[1] += std::abs(GreenOf(a) - GreenOf(b));
    difference[2] += std::abs(BlueOf(a) - BlueOf(b));
  }
  for (double e : difference) EXPECT_LT(e / static_cast<double>(shown->pixels.size()), 4.0);
  std::filesystem::remove_all(dir);
}

// libmodplug keeps some mixer state across loads within one process, so the
// promise of identical sound is one run of the tool against another.
TEST(CaptureFiles, TwoRunsWithTheSameSeedWriteTheSameFramesAndSound) {
  auto base = std::filesystem::temp_directory_path() / ("invitro-twice-" + std::to_string(::getpid()));
  std::vector<std::filesystem::path> dirs = {base / "a", base / "b"};
  for (const auto& dir : dirs) {
    std::string command = std::string(INVITRO_CAPTURE_TOOL) + " --quiet --png --seed 7 --frames 500-520 --out " +
                          dir.string() + " --wav " + (dir / "s.wav").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  EXPECT_GT(std::filesystem::file_size(dirs[0] / "s.wav"), 44u);
  for (const char* name : {"s.wav", "frames.csv", "frame-000500.png", "frame-000520.png"}) {
    EXPECT_EQ(ReadFile(dirs[0] / name), ReadFile(dirs[1] / name)) << name;
  }
  std::filesystem::remove_all(base);
}

struct BadArguments {
  const char* name;
  std::vector<std::string> args;
  const char* mentions;
};

class CaptureOptionErrors : public ::testing::TestWithParam<BadArguments> {};

TEST_P(CaptureOptionErrors, AreRefusedWithAClearMessage) {
  std::string error;
  EXPECT_FALSE(ParseCaptureOptions(GetParam().args, error));
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaptureOptionErrors,
    ::testing::Values(
        BadArguments{"NoOut", {"--frames", "1-2"}, "--out"},
        BadArguments{"UnknownKey", {"--out", "/tmp", "--keys", "10:Hyper"}, "unknown key"},
        BadArguments{"ReversedRange", {"--out", "/tmp", "--frames", "9-3"}, "reversed"},
        BadArguments{"FrameZero", {"--out", "/tmp", "--frames", "0-3"}, "count from 1"},
        BadArguments{"NoEscape", {"--out", "/tmp", "--keys", "500:Z"}, "Escape"},
        BadArguments{"Unwritable", {"--out", "/proc/invitro", "--frames", "1-2"}, "output folder"},
        BadArguments{"Unknown", {"--out", "/tmp", "--fast"}, "unknown argument"},
        BadArguments{"ReversedPngRange", {"--out", "/tmp", "--frames", "1-9", "--png-frames", "5-2"},
                     "reversed"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CaptureOptions, NamesKeysAsOnAUsKeyboard) {
  EXPECT_EQ(KeyCodeByName("Escape"), 1);
  EXPECT_EQ(KeyCodeByName("z"), 44);
  EXPECT_EQ(KeyCodeByName("Return"), 28);
  std::string error;
  auto options = ParseCaptureOptions({"--out", "/tmp", "--keys", "1000-1002:Z,5000:Escape"}, error);
  ASSERT_TRUE(options) << error;
  ASSERT_EQ(options->keys.size(), 2u);
  EXPECT_EQ(options->keys[0].keyCode, 44);
  EXPECT_EQ(options->keys[0].firstFrame, 1000);
  EXPECT_EQ(options->keys[0].lastFrame, 1002);
  EXPECT_EQ(options->keys[1].lastFrame, 5000);
}

struct ToolAnswer {
  const char* name;
  const char* args;
  int status;
  std::string out;  // what the tool prints on standard output
};

class CaptureToolAnswers : public ::testing::TestWithParam<ToolAnswer> {};

TEST_P(CaptureToolAnswers, ExitStatusAndStandardOutput) {
  std::string command = std::string(INVITRO_CAPTURE_TOOL) + " " + GetParam().args + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[256];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << command;
  EXPECT_EQ(WEXITSTATUS(status), GetParam().status) << command;
  EXPECT_EQ(out, GetParam().out) << command;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaptureToolAnswers,
    ::testing::Values(ToolAnswer{"Help", "--help", 0, CaptureUsage},
                      ToolAnswer{"HelpWinsOverOtherArguments", "--frames 1-2 --help", 0, CaptureUsage},
                      ToolAnswer{"Version", "--version", 0,
                                 std::string("invitro-capture ") + INVITRO_PROJECT_VERSION + "\n"},
                      ToolAnswer{"BadArgumentOnlyOnStandardError", "--fast", 2, ""}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace invitro::capture
