// soak: the whole intro on the headless backend for a weekend's worth of
// frames (a million by default, 4.6 hours of show at 60 Hz), switching to
// the next hidden song every few thousand frames, with the song renderer
// threads running as in the real program and their sound played through
// the virtual sound device, 735 sample frames after every frame.
//
// It reports resident memory after the first minute (frame 3600) and at the
// last frame, the most threads seen at once, the threads left when the
// intro has shut down, and the time taken; it exits 1 when memory grew
// past the allowed slack or a thread was left behind.
//
// --digests FILE writes one line per frame, "frame digest" (FNV-1a over the
// pixels), so two builds' frames can be compared over a long run.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "facts/shared_facts.h"
#include "intro/startup.h"
#include "music/hidden_song_keys.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "platform/sound_device.h"
#include "platform/virtual_sound_device.h"
#include "support/frame_digest.h"

namespace invitro {
namespace {

constexpr const char* kUsage =
    "usage: soak [--frames N] [--switch-every N] [--rss-slack-kb N] [--digests FILE]\n"
    "  --frames N         frames to run (default 1000000; at least 3601)\n"
    "  --switch-every N   frames between hidden song switches (default 3000)\n"
    "  --rss-slack-kb N   resident memory growth allowed after the first minute (default 0)\n"
    "  --digests FILE     write \"frame digest\" for every frame to FILE\n";

constexpr int kFirstMinute = 3600;        // frames at 60 Hz
constexpr int kSampleFramesPerFrame = SoundRate / CapturedFramesPerSecond;  // 735

struct Options {
  int frames = 1000000;
  int switchEvery = 3000;
  long rssSlackKb = 0;
  std::string digests;
};

bool ParseNumber(std::string_view text, long minimum, long& out) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < minimum) return false;
  out = value;
  return true;
}

// nullopt with a message on stderr for a mistake; exits 0 for --help.
std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "soak: %s needs a value\n", argv[i]);
      return std::nullopt;
    }
    const std::string_view value = argv[++i];
    long number = 0;
    if (arg == "--digests") {
      options.digests = value;
    } else if (arg == "--frames" && ParseNumber(value, kFirstMinute + 1, number) && number <= 2000000000) {
      options.frames = static_cast<int>(number);
    } else if (arg == "--switch-every" && ParseNumber(value, 1, number) && number <= 2000000000) {
      options.switchEvery = static_cast<int>(number);
    } else if (arg == "--rss-slack-kb" && ParseNumber(value, 0, number)) {
      options.rssSlackKb = number;
    } else {
      std::fprintf(stderr, "soak: bad argument %s %s\n", argv[i - 1], argv[i]);
      return std::nullopt;
    }
  }
  return options;
}

// Resident memory of this process in KiB, from /proc/self/statm.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Threads of this process, from /proc/self/status.
int ThreadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  }
  return -1;
}

int Soak(const Options& options) {
  std::FILE* digests = nullptr;
  if (!options.digests.empty()) {
    digests = std::fopen(options.digests.c_str(), "w");
    if (digests == nullptr) {
      std::fprintf(stderr, "soak: cannot write %s\n", options.digests.c_str());
      return 1;
    }
  }
  HeadlessBackend backend;
  VirtualSoundDevice sound;
  long minuteKb = 0, lastKb = 0, highestKb = 0;
  int minuteThreads = 0, mostThreads = 0, switches = 0;
  int heldKey = -1;
  std::size_t nextSong = 0;

  backend.SetFrameSink([&](int frame, std::span<const Colour> pixels) {
    if (digests != nullptr) {
      std::fprintf(digests, "%d %016llx\n", frame, static_cast<unsigned long long>(testing::PixelDigest(pixels)));
    }
    sound.Advance(kSampleFramesPerFrame);
    sound.ClearPlayed();
    // A song key is held for exactly one frame: the one after this.
    if (heldKey >= 0) {
      backend.HoldKey(heldKey, false);
      heldKey = -1;
    }
    if (frame % options.switchEvery == 0 && frame < options.frames) {
      heldKey = HiddenSongKeys[nextSong].keyCode;
      nextSong = (nextSong + 1) % HiddenSongKeys.size();
      backend.HoldKey(heldKey);
      ++switches;
    }
    if (frame % 1000 == 0 || frame == kFirstMinute || frame == options.frames) {
      const long kb = ResidentKb();
      const int threads = ThreadCount();
      if (frame >= kFirstMinute && kb > highestKb) highestKb = kb;
      if (threads > mostThreads) mostThreads = threads;
      if (frame == kFirstMinute) {
        minuteKb = kb;
        minuteThreads = threads;
      }
      lastKb = kb;
    }
    // Escape read at the start of the last frame ends the loop after it.
    if (frame == options.frames - 1) backend.HoldKey(key::Escape);
  });

  const auto start = std::chrono::steady_clock::now();
  auto intro = std::make_unique<Intro>();
  {
    PlatformLayer platform(backend, sound);
    StartUp(*intro, platform);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int leftThreads = ThreadCount();
  if (digests != nullptr && std::fclose(digests) != 0) {
    std::fprintf(stderr, "soak: cannot write %s\n", options.digests.c_str());
    return 1;
  }

  const int frames = backend.PresentedFrames();
  std::printf("frames %d in %.1f s (%.0f frames/s), %d song switches\n", frames, seconds, frames / seconds,
              switches);
  std::printf("resident memory: %ld KiB at frame %d, %ld KiB at frame %d (growth %ld KiB), highest %ld KiB\n",
              minuteKb, kFirstMinute, lastKb, options.frames, lastKb - minuteKb, highestKb);
  std::printf("threads: %d at frame %d, at most %d, %d after shutdown\n", minuteThreads, kFirstMinute,
              mostThreads, leftThreads);
  bool ok = true;
  if (frames != options.frames) {
    std::printf("FAIL: the intro ended after %d frames, not %d\n", frames, options.frames);
    ok = false;
  }
  if (highestKb - minuteKb > options.rssSlackKb) {
    std::printf("FAIL: resident memory grew by %ld KiB after the first minute (allowed %ld)\n",
                highestKb - minuteKb, options.rssSlackKb);
    ok = false;
  }
  if (leftThreads != 1) {
    std::printf("FAIL: %d threads left after shutdown\n", leftThreads);
    ok = false;
  }
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace invitro

int main(int argc, char** argv) {
  const auto options = invitro::ParseOptions(argc, argv);
  if (!options) {
    std::fputs(invitro::kUsage, stderr);
    return 2;
  }
  return invitro::Soak(*options);
}
