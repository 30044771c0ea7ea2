#include "assets/embedded_songs.h"

#include <array>

#include <embedded_assets.h>

namespace invitro {
namespace {

using ModuleBytes = std::span<const std::uint8_t> (*)();

constexpr std::array<ModuleBytes, SongSlotCount> SongModules = {
    embedded::song00_main_xm,     embedded::song01_chip_it,    embedded::song02_funk_mod,
    embedded::song03_ballad_mod,  embedded::song04_trance_xm,  embedded::song05_oldskool_mod,
    embedded::song06_techno_mod,  embedded::song07_jazz_mod,   embedded::song08_epic_mod,
    embedded::song09_drive_mod,   embedded::song10_lullaby_xm,
};

}  // namespace

std::span<const std::uint8_t> SongModule(int slot) {
  if (slot < 0 || slot >= SongSlotCount) return {};
  return SongModules[slot]();
}

void LoadSongs(PlatformLayer& platform) {
  for (int slot = 0; slot < SongSlotCount; ++slot) {
    platform.LoadModuleFromMemory(slot, SongModule(slot));
  }
}

}  // namespace invitro
