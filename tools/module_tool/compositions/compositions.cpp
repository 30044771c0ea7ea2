#include "../compositions.h"

#include <stdexcept>

#include "songs.h"

namespace invitro::tools {

Song ComposeSong(int slot) {
  switch (slot) {
    case 0: return songs::MainSong();
    case 1: return songs::ChipSong();
    case 2: return songs::FunkSong();
    case 3: return songs::BalladSong();
    case 4: return songs::TranceSong();
    case 5: return songs::OldskoolSong();
    case 6: return songs::TechnoSong();
    case 7: return songs::JazzSong();
    case 8: return songs::EpicSong();
    case 9: return songs::DriveSong();
    case 10: return songs::LullabySong();
    default: throw std::out_of_range("no song in slot " + std::to_string(slot));
  }
}

}  // namespace invitro::tools
