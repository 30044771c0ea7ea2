// The eleven songs of the intro, composed in code. Slot 0 is the main song;
// slots 1-10 are the shorter songs in their table order. ComposeSong gives
// each composition a Song in the format of its file (from the song table) and
// the composition fills in the rest (orders, patterns, instruments with their
// synthesised samples), which the module writers turn into a file.
#pragma once

#include "song_model.h"

namespace invitro::tools {

// Builds the song for slot 0..10. Deterministic: the same slot always gives
// the same Song, so the written files are reproducible byte for byte.
Song ComposeSong(int slot);

}  // namespace invitro::tools
