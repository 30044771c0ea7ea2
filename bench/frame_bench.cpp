// One frame of the main screen on the headless backend, against the floor
// it cannot beat: clearing the back buffer and copying it once; each step of
// the frame alone; and start-up up to the splash.
//
// Before timing anything the program draws the splash and the first loop
// frames at a fixed seed and compares every frame's digest with the record
// in frame_digests.txt: a faster raster must draw the same bytes.  It stops
// with status 1 when a frame differs.  `--check-frames` only checks;
// `--record-frames` writes the record anew (only when the pictures are meant
// to change).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "assets/embedded_songs.h"
#include "facts/shared_facts.h"
#include "intro/frame_loop.h"
#include "intro/frame_steps.h"
#include "intro/startup.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "platform/virtual_sound_device.h"
#include "support/frame_digest.h"

namespace invitro {
namespace {

// ---------------------------------------------------------------- the record

constexpr std::uint64_t RecordSeed = 5;
// The splash frames and the first 300 loop frames.
constexpr int RecordFrames = SplashFrames + 300;

// "frame digest" lines, one per presented frame.
std::string DrawRecordedRun() {
  HeadlessBackend backend(RecordSeed);
  VirtualSoundDevice sound;
  std::ostringstream table;
  backend.SetFrameSink([&table](int frame, std::span<const Colour> pixels) {
    char line[40];
    std::snprintf(line, sizeof line, "%d %016llx\n", frame,
                  static_cast<unsigned long long>(testing::ByteDigest(pixels)));
    table << line;
  });
  backend.CloseAfterFrame(RecordFrames);
  auto intro = std::make_unique<Intro>();
  PlatformLayer platform(backend, sound);
  StartUp(*intro, platform);
  return table.str();
}

// True when the frames match the record (or the record was just written).
bool CheckFramesAgainstRecord(bool record) {
  const std::string drawn = DrawRecordedRun();
  if (record) {
    std::ofstream(INVITRO_FRAME_DIGESTS, std::ios::binary) << drawn;
    std::fprintf(stderr, "frame_bench: recorded %d frame digests in %s\n", RecordFrames,
                 INVITRO_FRAME_DIGESTS);
    return true;
  }
  std::ifstream in(INVITRO_FRAME_DIGESTS, std::ios::binary);
  std::stringstream recorded;
  recorded << in.rdbuf();
  if (recorded.str() == drawn) {
    std::fprintf(stderr, "frame_bench: %d frames match the recorded digests\n", RecordFrames);
    return true;
  }
  std::istringstream want(recorded.str()), got(drawn);
  std::string w, g;
  int line = 1;
  while (std::getline(want, w) && std::getline(got, g) && w == g) ++line;
  std::fprintf(stderr, "frame_bench: frames differ from %s, first at line %d (recorded '%s', drawn '%s')\n",
               INVITRO_FRAME_DIGESTS, line, w.c_str(), g.c_str());
  return false;
}

// ---------------------------------------------------------------- benchmarks

void BM_ClearAndCopyFloor(benchmark::State& state) {
  std::vector<Colour> back(ScreenWidth * ScreenHeight), front(ScreenWidth * ScreenHeight);
  for (auto _ : state) {
    std::fill(back.begin(), back.end(), Colour{0});
    benchmark::DoNotOptimize(back.data());
    std::copy(back.begin(), back.end(), front.begin());
    benchmark::DoNotOptimize(front.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearAndCopyFloor);

// An intro as the frame loop finds it, the splash behind it.
struct PreparedIntro {
  HeadlessBackend backend{5};
  VirtualSoundDevice sound;
  std::unique_ptr<Intro> intro = std::make_unique<Intro>();
  PlatformLayer platform{backend, sound};
  bool ready = false;

  PreparedIntro() { ready = StartUpToMainScreen(*intro, platform); }
};

void BM_FrameLoopFrame(benchmark::State& state) {
  PreparedIntro prepared;
  if (!prepared.ready) {
    state.SkipWithError("the intro could not reach the main screen");
    return;
  }
  for (auto _ : state) {
    RunFrame(*prepared.intro, prepared.platform);
  }
}
BENCHMARK(BM_FrameLoopFrame);

// Each step of the frame on its own (intro/frame_steps.h), in the frame's
// order, over the screen as the steps before it leave it (the back buffer is
// not cleared between iterations; the steps that blend or skip transparent
// pixels cost the same either way).  The argument is the step's place in
// FrameSteps.
void BM_FrameStep(benchmark::State& state) {
  PreparedIntro prepared;
  if (!prepared.ready) {
    state.SkipWithError("the intro could not reach the main screen");
    return;
  }
  Intro& intro = *prepared.intro;
  PlatformLayer& platform = prepared.platform;
  RunFrame(intro, platform);  // every step has run once
  const FrameStep& step = FrameSteps[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(step.name));
  for (auto _ : state) {
    step.run(intro, platform);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameStep)->ArgName("step")->DenseRange(0, static_cast<int>(FrameSteps.size()) - 1);

void BM_StartUpToSplash(benchmark::State& state) {
  for (auto _ : state) {
    HeadlessBackend backend(5);
    VirtualSoundDevice sound;
    auto intro = std::make_unique<Intro>();
    PlatformLayer platform(backend, sound);
    benchmark::DoNotOptimize(PrepareIntro(*intro, platform));
  }
}
BENCHMARK(BM_StartUpToSplash)->Unit(benchmark::kMillisecond);

// The two loading steps of start-up alone: the eleven songs into their
// slots, and the four pictures decoded into sprites and images.
void BM_StartUpLoading(benchmark::State& state) {
  const bool songs = state.range(0) == 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      HeadlessBackend backend(5);
      VirtualSoundDevice sound;
      PlatformLayer platform(backend, sound);
      platform.InitSoundOutput();
      platform.InitSpriteScreen();
      platform.OpenMainWindow(1, 0, 0, ScreenWidth, ScreenHeight, "", BorderlessCentred);
      platform.OpenWindowScreen(platform.MainWindowHandle(1), 0, 0, ScreenWidth, ScreenHeight);
      state.ResumeTiming();
      if (songs) {
        LoadSongs(platform);
      } else {
        LoadPictures(platform);
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpLoading)->ArgName("pictures")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace invitro

int main(int argc, char** argv) {
  bool record = false, checkOnly = false;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--record-frames") == 0) {
      record = true;
    } else if (std::strcmp(argv[i], "--check-frames") == 0) {
      checkOnly = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;
  if (!invitro::CheckFramesAgainstRecord(record)) return 1;
  if (checkOnly) return 0;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
