// The eleven songs of the intro, composed in code. Slot 0 is the main song;
// slots 1-10 are the shorter songs in their table order. Each composition
// returns a complete Song (format, orders, patterns, instruments with their
// synthesised samples) that the module writers turn into a file.
#pragma once

#include "song_model.h"

namespace invitro::tools {

// Builds the song for slot 0..10. Deterministic: the same slot always gives
// the same Song, so the written files are reproducible byte for byte.
Song ComposeSong(int slot);

}  // namespace invitro::tools
