/*
 * Maps each slot to its composing function. The slot is checked first, and the song's format is
 * taken from SongFiles before the function runs, so each composer fills a Song already set to its
 * file's format.
 */
#include "../compositions.h"

#include <stdexcept>

#include "../song_files.h"
#include "song_functions.h"

namespace invitro::tools {

Song ComposeSong(int slot) {
  // Rejects a slot below 0 or at SongSlotCount and above with std::out_of_range, before SongFiles
  // is indexed.
  if (slot < 0 || slot >= SongSlotCount) throw std::out_of_range("no song in slot " + std::to_string(slot));
  Song song;
  song.format = SongFiles[slot].format;
  switch (slot) {
    case 0: songs::MainSong(song); break;
    case 1: songs::ChipSong(song); break;
    case 2: songs::FunkSong(song); break;
    case 3: songs::BalladSong(song); break;
    case 4: songs::TranceSong(song); break;
    case 5: songs::OldskoolSong(song); break;
    case 6: songs::TechnoSong(song); break;
    case 7: songs::JazzSong(song); break;
    case 8: songs::EpicSong(song); break;
    case 9: songs::DriveSong(song); break;
    case 10: songs::LullabySong(song); break;
  }
  return song;
}

}  // namespace invitro::tools
