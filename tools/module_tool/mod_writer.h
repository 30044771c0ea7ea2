// Writes a Song as a ProTracker module: 31 samples with "M.K." at offset
// 1080 (ModuleFormat::Mod31), or the older 15-sample layout with no
// signature and a 600-byte header (ModuleFormat::Mod15). Four channels,
// 64-row patterns, 8-bit samples (the top byte of each 16-bit value).
//
// Notes: Song note n plays at the ProTracker period of XM note n, so C-4
// (Note(4, 0)) is period 428 and ProTracker's three octaves are Note(3, 0)
// to Note(5, 11); one octave more on each side (periods 1712 to 57) is
// accepted. A cell's volume becomes a Cxx effect (the cell then must have
// no effect of its own); key off becomes EC0 (note cut). Loop points and
// lengths are halved into words. The pattern count is the highest pattern
// named in the order list plus one, so every pattern must be named by it.
// restartPosition is written as the byte after the song length.
//
// The 15-sample layout is only recognised by players when its title and
// sample names are printable, so the writer refuses titles with control
// characters and names with bytes below 0x0E, and a title starting with
// "K:" that players take for another format.
#pragma once

#include <cstdint>
#include <vector>

#include "song_model.h"

namespace invitro::tools {

// Throws std::invalid_argument when the song does not fit the format.
std::vector<std::uint8_t> WriteMod(const Song& song);

// The ProTracker period of a Song note, or 0 when it has none.
int ModPeriod(std::uint8_t note);

}  // namespace invitro::tools
