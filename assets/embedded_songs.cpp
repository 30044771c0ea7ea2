/*
 * Maps each song slot to a function that returns that slot's embedded module bytes, and hands
 * every slot's bytes to the platform in slot order.
 */
#include "assets/embedded_songs.h"

#include <array>

#include <embedded_assets.h>

namespace invitro {
namespace {

using ModuleBytes = std::span<const std::uint8_t> (*)();

constexpr std::array<ModuleBytes, SongSlotCount> SongModules = {
    embedded::song00, embedded::song01, embedded::song02, embedded::song03,
    embedded::song04, embedded::song05, embedded::song06, embedded::song07,
    embedded::song08, embedded::song09, embedded::song10,
};

}  // namespace

std::span<const std::uint8_t> SongModule(int slot) {
  // A slot outside 0 to SongSlotCount - 1 gets an empty span instead of an index past the table.
  if (slot < 0 || slot >= SongSlotCount) return {};
  return SongModules[slot]();
}

void LoadSongs(PlatformLayer& platform) {
  for (int slot = 0; slot < SongSlotCount; ++slot) {
    platform.LoadModuleFromMemory(slot, SongModule(slot));
  }
}

}  // namespace invitro
