// One function per song; ComposeSong picks by slot. Each fills a song whose
// format the song table (song_files.cpp) has already set.
#pragma once

#include "../song_model.h"
#include "arrange.h"
#include "notation.h"

namespace invitro::tools::songs {

void MainSong(Song& song);       // slot 0: synth-pop invitation tune, loops from order 1
void ChipSong(Song& song);       // slot 1: chiptune, square and noise only
void FunkSong(Song& song);       // slot 2: funk
void BalladSong(Song& song);     // slot 3: slow ballad
void TranceSong(Song& song);     // slot 4: trance arpeggios, sixteen channels
void OldskoolSong(Song& song);   // slot 5: breakbeat, fifteen samples, loops from order 1
void TechnoSong(Song& song);     // slot 6: fast techno, loops from order 6
void JazzSong(Song& song);       // slot 7: four-channel jazz-funk
void EpicSong(Song& song);       // slot 8: long synth-pop epic
void DriveSong(Song& song);      // slot 9: italo disco, loops from order 4
void LullabySong(Song& song);    // slot 10: ambient lullaby

}  // namespace invitro::tools::songs
