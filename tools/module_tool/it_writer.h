// Writes a Song as an Impulse Tracker module ("IMPM", instrument mode,
// compatible with version 2.14): the header with channel pans and volumes
// (channels beyond the song's are disabled), the orders followed by the end
// marker 255, one instrument per Song instrument mapping every note to its
// own sample, the samples as signed PCM, and the patterns packed with
// channel masks (a channel's mask is left out when it repeats, and a value
// equal to the channel's last one is marked by the mask's "last value" bit).
//
// Notes keep the XM pitch: Song note C-4 (Note(4, 0)), which plays an XM
// sample at 8363 Hz, is written as IT's C-5 and plays the sample at its
// c5Speed; every Song note is written one octave up in IT's numbering. Key off becomes IT's note off. Effects are given in
// ProTracker numbering and translated (Fxx speed/tempo -> Axx/Txx, Dxx with
// its decimal row -> Cxx, Exy sub-commands -> S/F/E/D/Q equivalents, a Cxx
// set volume -> the volume column). Instrument fadeout is given in XM units
// and divided by 32 for IT.
#pragma once

#include <cstdint>
#include <vector>

#include "song_model.h"

namespace invitro::tools {

// Throws std::invalid_argument when the song does not fit the format.
std::vector<std::uint8_t> WriteIt(const Song& song);

}  // namespace invitro::tools
