// One function per song; ComposeSong picks by slot.
#pragma once

#include "../song_model.h"
#include "arrange.h"
#include "notation.h"

namespace invitro::tools::songs {

Song MainSong();       // slot 0: synth-pop invitation tune, loops from order 1
Song ChipSong();       // slot 1: chiptune, square and noise only
Song FunkSong();       // slot 2: funk
Song BalladSong();     // slot 3: slow ballad
Song TranceSong();     // slot 4: trance arpeggios, sixteen channels
Song OldskoolSong();   // slot 5: breakbeat, fifteen samples, loops from order 1
Song TechnoSong();     // slot 6: fast techno, loops from order 6
Song JazzSong();       // slot 7: four-channel jazz-funk
Song EpicSong();       // slot 8: long synth-pop epic
Song DriveSong();      // slot 9: italo disco, loops from order 4
Song LullabySong();    // slot 10: ambient lullaby

}  // namespace invitro::tools::songs
