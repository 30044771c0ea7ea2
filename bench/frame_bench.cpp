// One frame of the main screen on the headless backend, against the floor
// it cannot beat: clearing the back buffer and copying it once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "intro/frame_loop.h"
#include "intro/startup.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "platform/virtual_sound_device.h"

namespace invitro {
namespace {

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

void BM_FrameLoopFrame(benchmark::State& state) {
  HeadlessBackend backend(5);
  VirtualSoundDevice sound;
  auto intro = std::make_unique<Intro>();
  PlatformLayer platform(backend, sound);
  if (!StartUpToMainScreen(*intro, platform)) {
    state.SkipWithError("the intro could not reach the main screen");
    return;
  }
  for (auto _ : state) {
    RunFrame(*intro, platform);
  }
}
BENCHMARK(BM_FrameLoopFrame);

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

}  // namespace
}  // namespace invitro
