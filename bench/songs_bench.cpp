// The cost of music on the program's thread, next to the 16.7 ms of a 60 Hz
// frame: PlayModule (its 0.58 s first-half render), a whole song switch
// as the hidden-song keys do it (stop all, rewind, play), and a refill of
// a half run on the caller's thread, as the page runs it in a frame.
#include <benchmark/benchmark.h>

#include "assets/embedded_songs.h"
#include "platform/song_slots.h"
#include "platform/virtual_sound_device.h"

namespace invitro {
namespace {

// PlayModule alone: the slot is stopped and rewound outside the timing, and
// no renderer thread is started (its refills run with the device instead).
void BM_PlayModule(benchmark::State& state) {
  const int slot = static_cast<int>(state.range(0));
  VirtualSoundDevice device;
  SongSlots slots(device);
  slots.OpenOutput();
  slots.DriveRefillsFrom(device);
  slots.LoadModuleFromMemory(slot, SongModule(slot));
  for (auto _ : state) {
    state.PauseTiming();
    slots.StopModules(slot);
    slots.SetModuleOrderPosition(slot, 0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(slots.PlayModule(slot));
  }
}
BENCHMARK(BM_PlayModule)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

// A whole switch with real renderer threads: the playing song (with its
// renderer) is stopped, the next rewound and started, alternating between
// the main song and a hidden one.
void BM_SongSwitch(benchmark::State& state) {
  const int hidden = static_cast<int>(state.range(0));
  VirtualSoundDevice device;
  SongSlots slots(device);
  slots.OpenOutput();
  for (int slot = 0; slot < SongSlotCount; ++slot) slots.LoadModuleFromMemory(slot, SongModule(slot));
  slots.PlayModule(0);
  int next = hidden;
  for (auto _ : state) {
    slots.StopModules(-1);
    slots.SetModuleOrderPosition(next, 0);
    benchmark::DoNotOptimize(slots.PlayModule(next));
    next = next == 0 ? hidden : 0;
  }
  slots.StopModules(-1);
}
BENCHMARK(BM_SongSwitch)->Arg(4)->Arg(9)->Unit(benchmark::kMillisecond)->UseRealTime();

// One run of the refill rule on the caller's thread with a half of the
// main song due, as the page runs it in a browser frame.  The play position
// moves on a half, outside the timing, after each.
void BM_RefillDueHalf(benchmark::State& state) {
  VirtualSoundDevice device;
  SongSlots slots(device);
  slots.OpenOutput();
  slots.RefillOnCallersThread();
  slots.LoadModuleFromMemory(0, SongModule(0));
  slots.PlayModule(0);
  for (auto _ : state) {
    slots.RefillDueHalves();
    state.PauseTiming();
    device.Advance(SongHalfBytes / SongBytesPerFrame);
    state.ResumeTiming();
  }
  state.counters["halves"] = slots.RefillCount(0);
  slots.StopModules(-1);
}
BENCHMARK(BM_RefillDueHalf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace invitro
