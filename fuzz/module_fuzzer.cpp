// libFuzzer entry for the module path as the intro plays a song: any bytes
// are loaded into a song slot from memory, and when the slot takes them the
// song plays for three refills of its ring, then stops.  The slots run
// their refill rule on this thread, between the virtual device's pulls (as
// an offline capture runs them), so each input runs the same way every time.
// libmodplug itself is built with the same coverage and sanitizers (see
// fuzz/CMakeLists.txt), so the fuzzer is guided inside its loaders and mixer.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/song_slots.h"
#include "platform/virtual_sound_device.h"

namespace {

// Real modules run to a megabyte; larger inputs only slow the run down.
constexpr std::size_t MaxInputBytes = 1 << 20;
constexpr int Slot = 0;
constexpr int Refills = 3;
constexpr int HalfFrames = invitro::SongHalfBytes / invitro::SongBytesPerFrame;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > MaxInputBytes) return -1;  // kept out of the corpus
  invitro::VirtualSoundDevice device;
  invitro::SongSlots slots(device);
  slots.DriveRefillsFrom(device);
  if (!slots.OpenOutput()) __builtin_trap();  // a virtual device always opens
  const bool loaded = slots.LoadModuleFromMemory(Slot, std::span<const std::uint8_t>(data, size)) != 0;
  if (loaded != slots.HoldsModule(Slot)) __builtin_trap();  // a refusal leaves the slot empty
  if (!loaded) return 0;
  if (slots.PlayModule(Slot) != 1) __builtin_trap();
  device.Advance(Refills * HalfFrames);
  if (slots.RefillCount(Slot) != Refills ||
      device.Played().size() != static_cast<std::size_t>(Refills * HalfFrames * invitro::SoundChannels)) {
    __builtin_trap();  // the ring was not refilled as it played
  }
  slots.StopModules(Slot);
  if (slots.IsPlaying(Slot) || slots.StreamPlaying(Slot)) __builtin_trap();
  slots.Close();
  return 0;
}
