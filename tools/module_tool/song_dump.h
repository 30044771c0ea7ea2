// A song as readable text: its header, instruments, order list and every
// pattern row by row, one column per channel. The tool writes one beside
// each song file, so a changed composition shows as a readable diff.
#pragma once

#include <string>

#include "song_model.h"

namespace invitro::tools {

// The text dump of a song. Cells read as in a tracker: note, instrument,
// volume, effect, e.g. "C-5 07 38 F21"; "..." and ".." where a cell has none.
std::string DumpSong(const Song& song);

}  // namespace invitro::tools
