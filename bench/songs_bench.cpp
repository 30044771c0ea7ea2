// The cost of music on the program's thread, next to the 16.7 ms of a 60 Hz
// frame: PlayModule (its 0.58 s first-half render) and a whole song switch
// as the hidden-song keys do it (stop all, rewind, play).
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

}  // namespace
}  // namespace invitro
