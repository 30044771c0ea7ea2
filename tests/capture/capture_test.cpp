// The offline capture: the viewer's frame numbering, determinism, the sound
// track's alignment, the video as it is uploaded, a failing ffmpeg, the
// progress bar, and the command line's refusals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "embedded_assets.h"
#include "facts/shared_facts.h"
#include "platform/picture.h"
#include "platform/raster.h"
#include "support/frame_digest.h"
#include "support/song_testing.h"
#include "tools/capture/capture.h"
#include "tools/capture/capture_options.h"

namespace invitro::capture {
namespace {

using invitro::testing::PixelDigest;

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
    r.hashes.push_back(PixelDigest(f.pixels));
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
  EXPECT_EQ(a.stageCounts[Stage::FadeIn], SplashFadeInFrames);
  EXPECT_EQ(a.stageCounts[Stage::FadeOut], SplashFadeOutFrames);
  EXPECT_EQ(a.stageCounts[Stage::Pause], SplashPauseFrames);
  EXPECT_EQ(a.stageCounts[Stage::Loop], 500 - FirstCapturedLoopFrame + 1);
  // The pause shows the last fade-out frame, unchanged.
  for (int f = SplashFrames + 1; f < FirstCapturedLoopFrame; ++f) {
    EXPECT_EQ(a.hashes[f - 1], a.hashes[SplashFrames - 1]) << f;
  }

  EXPECT_EQ(a.hashes, b.hashes);
  EXPECT_EQ(a.result.sound.size(), 500u * SampleFramesPerFrame * 2);

  // Another seed lays out other stars.
  Recorded c = Record(43, 443);
  EXPECT_NE(a.hashes[442], c.hashes[442]);
  EXPECT_EQ(a.hashes[380], c.hashes[380]) << "the splash does not depend on the seed";
}

TEST(Capture, TheMusicStartsAtTheEndOfTheFadeIn) {
  // Whatever main song is embedded, rendered on its own: it is heard from
  // the end of the fade-in on, once its own rest before the first note is
  // over, and wherever it sounds on its own the capture sounds too.
  const std::vector<std::int16_t> song = testing::DirectRender(embedded::song00(), 30 * SoundRate);
  const auto note = std::find_if(song.begin(), song.end(), [](std::int16_t v) { return v != 0; });
  ASSERT_NE(note, song.end()) << "the main song sounds within 30 s";
  const int rest = static_cast<int>((note - song.begin()) / 2) / SampleFramesPerFrame;  // whole frames
  const int start = SplashFadeInFrames + 1;  // the song's first sample falls in this frame
  const int heard = start + 1 + rest;
  Recorded r = Record(1, std::max(460, heard + 60));
  const auto& sound = r.result.sound;
  EXPECT_EQ(Energy(sound, 1, SplashFadeInFrames - 1), 0) << "silence while the picture fades in";
  EXPECT_GT(Energy(sound, heard, heard + 45), 0);
  // The pause and the first loop frames, where the song sounds on its own.
  for (const auto& [first, last] : {std::pair{382, 441}, std::pair{442, 460}}) {
    const auto from = song.begin() + 2L * (first + 1 - start) * SampleFramesPerFrame;
    const auto to = song.begin() + 2L * (last - 1 - start) * SampleFramesPerFrame;
    if (std::any_of(from, to, [](std::int16_t v) { return v != 0; })) {
      EXPECT_GT(Energy(sound, first, last), 0) << "frames " << first << "-" << last;
    }
  }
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
  auto logo = DecodePng(embedded::logo());
  ASSERT_TRUE(logo.has_value());
  // (Whatever logo is embedded: a graphician's may be mostly see-through.)
  int compared = 0;
  for (int y = 0; y < logo->height; y += 3) {
    for (int x = 0; x + 15 < ScreenWidth && x < logo->width; x += 5) {
      Colour c = logo->pixels[static_cast<std::size_t>(y) * logo->width + x];
      if (c == TransparentColour) continue;
      ASSERT_EQ(at(15 + x, y), c) << x << "," << y;
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CaptureFiles, WritesTheFramesInTheRangeWithTheirStages) {
  auto dir = std::filesystem::temp_directory_path() / ("invitro-capture-" + std::to_string(::getpid()));
  std::string error;
  // From the fade-out's last two frames through the pause to loop frame 2.
  const int first = SplashFrames - 1, last = FirstCapturedLoopFrame + 1;
  auto options = ParseCaptureOptions(
      {"--out", dir.string(), "--frames", std::to_string(first) + "-" + std::to_string(last), "--wav",
       (dir / "s.wav").string(), "--png", "--quiet"},
      error);
  ASSERT_TRUE(options) << error;
  ASSERT_EQ(CaptureToFiles(*options), 0);
  std::ifstream csv(dir / "frames.csv");
  std::string line;
  std::getline(csv, line);
  EXPECT_EQ(line, "frame,stage,stage_frame");
  std::vector<std::string> rows;
  while (std::getline(csv, line)) rows.push_back(line);
  const auto row = [](int frame, const char* stage, int stageFrame) {
    return std::to_string(frame) + "," + stage + "," + std::to_string(stageFrame);
  };
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(last - first + 1));
  EXPECT_EQ(rows.front(), row(first, "fade_out", SplashFadeOutFrames - 1));
  EXPECT_EQ(rows[2], row(SplashFrames + 1, "pause", 1));
  EXPECT_EQ(rows[rows.size() - 3], row(FirstCapturedLoopFrame - 1, "pause", SplashPauseFrames));
  EXPECT_EQ(rows.back(), row(last, "loop", 2));
  const auto png = [&dir](int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frame);
    return std::filesystem::exists(dir / name);
  };
  EXPECT_TRUE(png(first));
  EXPECT_TRUE(png(last));
  EXPECT_FALSE(png(first - 1));
  EXPECT_FALSE(png(last + 1));
  EXPECT_EQ(std::filesystem::file_size(dir / "s.wav"), 44u + rows.size() * SampleFramesPerFrame * 4);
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
  EXPECT_FALSE(std::filesystem::exists(dir / "v.mp4.partial")) << "the temporary name is gone";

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

// What a command prints on standard output; the test fails when it fails.
std::string Output(const std::string& command, const std::filesystem::path& scratch) {
  const auto out = scratch / "output.txt";
  EXPECT_EQ(std::system((command + " > " + out.string()).c_str()), 0) << command;
  std::string text = ReadFile(out);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The boxes at the top level of an MP4 file, in file order.
std::vector<std::string> TopLevelBoxes(const std::filesystem::path& path) {
  const std::string file = ReadFile(path);
  const auto number = [&file](std::size_t at, int bytes) {
    std::uint64_t n = 0;
    for (int i = 0; i < bytes; ++i) n = n << 8 | static_cast<unsigned char>(file[at + i]);
    return n;
  };
  std::vector<std::string> boxes;
  for (std::size_t at = 0; at + 8 <= file.size();) {
    std::uint64_t size = number(at, 4);
    if (size == 1 && at + 16 <= file.size()) size = number(at + 8, 8);  // a 64-bit size follows
    if (size == 0) size = file.size() - at;                             // up to the end
    if (size < 8) break;
    boxes.push_back(file.substr(at + 4, 4));
    at += size;
  }
  return boxes;
}

// Black decodes to 0, or nearly: the encoder's 16-pixel blocks straddle the
// picture's top and bottom edges (rows 60 and 1020) and let a trace of it
// bleed into the border (2 at most, as measured).
constexpr int BorderThreshold = 8;

// A capture for uploading: 1080p, 150 frames (past the first key-frame
// interval; at 3 MB a frame, the stream outgrows any pipe at once, so a
// writer that waited on one pipe while ffmpeg wanted the other would hang
// at the second frame), with the sound.
TEST(CaptureFiles, A1080pVideoIsReadyToUpload) {
  namespace fs = std::filesystem;
  const auto dir = fs::temp_directory_path() / ("invitro-1080p-" + std::to_string(::getpid()));
  const int first = 430, last = 579, compared = 500, frames = last - first + 1;
  std::string error;
  auto options = ParseCaptureOptions(
      {"--out", dir.string(), "--frames", std::to_string(first) + "-" + std::to_string(last), "--video",
       (dir / "v.mp4").string(), "--size", "1920x1080", "--png-frames", std::to_string(compared), "--quiet"},
      error);
  ASSERT_TRUE(options) << error;
  ASSERT_EQ(CaptureToFiles(*options), 0);
  const std::string video = (dir / "v.mp4").string();

  const auto probe = [&](const char* stream, const char* entries) {
    return Output(std::string("ffprobe -v error -select_streams ") + stream + " -show_entries " + entries +
                      " -of default=nokey=1:noprint_wrappers=1 " + video,
                  dir);
  };
  EXPECT_EQ(probe("v:0", "stream=codec_name,width,height,r_frame_rate,pix_fmt"),
            "h264\n1920\n1080\nyuv420p\n60/1");
  EXPECT_EQ(probe("a:0", "stream=codec_name"), "aac");

  // The index (moov) ahead of the media data, so playing starts before the
  // whole file has arrived.
  const auto boxes = TopLevelBoxes(video);
  std::string order;
  for (const auto& box : boxes) order += box + " ";
  const auto at = [&boxes](const char* type) {
    return std::find(boxes.begin(), boxes.end(), type) - boxes.begin();
  };
  ASSERT_LT(at("mdat"), std::ssize(boxes)) << order;
  EXPECT_LT(at("moov"), at("mdat")) << order;

  // A key frame first and then at least every 120 frames (2 s), to the end.
  const auto flags = Lines(probe("v:0", "packet=flags"));
  ASSERT_EQ(static_cast<int>(flags.size()), frames);
  int sinceKey = 0, keys = 0;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (flags[i].front() == 'K') {
      ++keys;
      sinceKey = 0;
    }
    ASSERT_TRUE(keys > 0 && ++sinceKey <= 120) << "frame " << i << ": " << sinceKey << " after a key frame";
  }
  EXPECT_EQ(keys, 2);

  // The sound ends with the pictures, within one AAC frame: decoded as a
  // player decodes it, it holds 735 sample frames per picture.
  const auto sound = dir / "sound.raw";
  Output("ffmpeg -v error -y -i " + video + " -map 0:a -f s16le -c:a pcm_s16le " + sound.string(), dir);
  const long long samples = static_cast<long long>(fs::file_size(sound) / 4);
  EXPECT_LE(std::abs(samples - static_cast<long long>(frames) * SampleFramesPerFrame), 1024) << samples;

  // The compared frame: inside the picture's rectangle, each captured pixel
  // as a 2 x 2 block within the encoder's loss; outside it, black.
  const auto decoded = dir / "decoded.png";
  Output("ffmpeg -v error -y -i " + video + " -vf 'select=eq(n\\," + std::to_string(compared - first) +
             ")' -frames:v 1 -pix_fmt rgb24 " + decoded.string(), dir);
  const auto readPicture = [](const fs::path& path) {
    const std::string bytes = ReadFile(path);
    return DecodePng({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  };
  const auto shown = readPicture(decoded);
  const auto captured = readPicture(dir / ("frame-000" + std::to_string(compared) + ".png"));
  ASSERT_TRUE(shown && captured);
  ASSERT_EQ(shown->width, 1920);
  ASSERT_EQ(shown->height, 1080);
  const int left = 320, top = 60;
  double difference[3] = {};
  int brightestBorder = 0;
  for (int y = 0; y < 1080; ++y) {
    for (int x = 0; x < 1920; ++x) {
      const Colour a = shown->pixels[static_cast<std::size_t>(y) * 1920 + x];
      const int px = x - left, py = y - top;
      if (px < 0 || px >= 1280 || py < 0 || py >= 960) {
        brightestBorder = std::max({brightestBorder, RedOf(a), GreenOf(a), BlueOf(a)});
        continue;
      }
      const Colour b = captured->pixels[static_cast<std::size_t>(py / 2) * 640 + px / 2];
      difference[0] += std::abs(RedOf(a) - RedOf(b));
      difference[1] += std::abs(GreenOf(a) - GreenOf(b));
      difference[2] += std::abs(BlueOf(a) - BlueOf(b));
    }
  }
  for (double e : difference) EXPECT_LT(e / (1280.0 * 960.0), 4.0);
  EXPECT_LE(brightestBorder, BorderThreshold) << "the brightest channel outside the picture";
  fs::remove_all(dir);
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

// The tool run as a user runs it: its exit status and what it printed on
// standard output and on standard error, standard error either a file or
// a terminal (a pseudo-terminal read as it is written).
struct ToolRun {
  int status = -1;
  std::string out, err;
};

ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& dir,
                bool terminal = false) {
  ToolRun run;
  const auto outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
  int master = -1, errFd = -1;
  if (terminal) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
    errFd = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  } else {
    errFd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  const int outFd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::vector<std::string> all = {INVITRO_CAPTURE_TOOL};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  pid_t pid = -1;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(outFd);
  close(errFd);
  if (terminal) {
    // Read until every writer (the tool and its ffmpeg) has closed the terminal.
    char buffer[4096];
    ssize_t n;
    while ((n = read(master, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
      if (n > 0) run.err.append(buffer, static_cast<std::size_t>(n));
    }
    close(master);
  }
  int status = 0;
  if (spawned && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.out = ReadFile(outFile);
  if (!terminal) run.err = ReadFile(errFile);
  return run;
}

std::filesystem::path ScratchFolder(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("invitro-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

struct BadSize {
  const char* name;
  std::vector<std::string> args;  // after --out DIR --frames 1-2
  const char* mentions;
};

class CaptureSizeErrors : public ::testing::TestWithParam<BadSize> {};

TEST_P(CaptureSizeErrors, AreRefusedWithStatusTwoAndAMessage) {
  const auto dir = ScratchFolder("size");
  std::vector<std::string> args = {"--out", dir.string(), "--frames", "1-2"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const ToolRun run = RunTool(args, dir);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(GetParam().mentions), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "v.mp4"));
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaptureSizeErrors,
    ::testing::Values(BadSize{"NotASize", {"--video", "v.mp4", "--size", "big"}, "not a video size"},
                      BadSize{"NoHeight", {"--video", "v.mp4", "--size", "1920x"}, "not a video size"},
                      BadSize{"Negative", {"--video", "v.mp4", "--size", "-1920x1080"}, "not a video size"},
                      BadSize{"Zero", {"--video", "v.mp4", "--size", "0x0"}, "above zero"},
                      BadSize{"Smaller", {"--video", "v.mp4", "--size", "1280x400"}, "at least 640x480"},
                      BadSize{"OddWidth", {"--video", "v.mp4", "--size", "1921x1080"}, "even"},
                      BadSize{"OddHeight", {"--video", "v.mp4", "--size", "1920x1081"}, "even"},
                      BadSize{"Larger", {"--video", "v.mp4", "--size", "3842x2160"}, "at most 3840x2160"},
                      BadSize{"Huge", {"--video", "v.mp4", "--size", "99999999999x1080"}, "not a video size"},
                      BadSize{"WithoutVideo", {"--size", "1920x1080"}, "--video"}),
    [](const auto& p) { return std::string(p.param.name); });

// Stand-ins for an ffmpeg that fails once the frames flow: each reads about
// four frames and ends; some leave a file under the name they were given.
struct FailingEncoder {
  const char* name;
  const char* script;  // nullptr: a program that does not exist
  const char* mentions;
};

class CaptureEncoderFailures : public ::testing::TestWithParam<FailingEncoder> {};

TEST_P(CaptureEncoderFailures, EndTheCaptureWithAMessageAndLeaveNoVideo) {
  const auto dir = ScratchFolder(std::string("encoder-") + GetParam().name);
  const auto program = dir / "ffmpeg-stand-in";
  if (GetParam().script) {
    std::ofstream(program) << "#!/bin/sh\n" << GetParam().script << "\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  const auto video = dir / "v.mp4";
  const ToolRun run = RunTool({"--out", dir.string(), "--frames", "1-600", "--video", video.string(),
                               "--ffmpeg", program.string(), "--quiet"},
                              dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(GetParam().mentions), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(video));
  EXPECT_FALSE(std::filesystem::exists(dir / "v.mp4.partial"));
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaptureEncoderFailures,
    ::testing::Values(
        FailingEncoder{"ExitsWithAnError",
                       "for last; do :; done; echo partial > \"$last\"; head -c 2000000 >/dev/null; exit 3",
                       "exited with status 3"},
        FailingEncoder{"IsKilled", "head -c 2000000 >/dev/null; kill -9 $$", "signal 9"},
        FailingEncoder{"StopsReadingAndExitsWell",
                       "for last; do :; done; echo partial > \"$last\"; head -c 2000000 >/dev/null; exit 0",
                       "stopped reading before the end"},
        FailingEncoder{"IsMissing", nullptr, "cannot start"}),
    [](const auto& p) { return std::string(p.param.name); });

// The progress bar is for a person at a terminal; for anyone else standard
// error carries only errors, and standard output stays empty either way.
TEST(CaptureTool, DrawsProgressOnlyOnATerminal) {
  const auto dir = ScratchFolder("progress");
  const std::vector<std::string> args = {"--out", dir.string(), "--frames", "1-60", "--video",
                                         (dir / "v.mp4").string()};
  const ToolRun toFile = RunTool(args, dir);
  EXPECT_EQ(toFile.status, 0);
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(toFile.err, "");
  const ToolRun onTerminal = RunTool(args, dir, true);
  EXPECT_EQ(onTerminal.status, 0);
  EXPECT_EQ(onTerminal.out, "");
  EXPECT_NE(onTerminal.err.find("frame 30/60"), std::string::npos) << onTerminal.err;
  EXPECT_NE(onTerminal.err.find(" fps"), std::string::npos) << onTerminal.err;
  EXPECT_NE(onTerminal.err.find(" left"), std::string::npos) << onTerminal.err;
  EXPECT_NE(onTerminal.err.find("done in "), std::string::npos) << onTerminal.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "v.mp4"));
  std::filesystem::remove_all(dir);
}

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
