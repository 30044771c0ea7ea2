// Writes a Song as a FastTracker 2 "Extended Module" (version 1.04): the
// header with its order table and restart position, the packed patterns, one
// instrument per Song instrument holding its single delta-coded sample, and,
// after the last sample, the tracker extension chunks "text" (song message),
// "PNAM" (pattern names, 32 bytes each) and "CNAM" (channel names, 20 bytes
// each) -- each chunk a 4-byte id, a 4-byte little-endian length and its
// data; a chunk with nothing to say is left out.
#pragma once

#include <cstdint>
#include <vector>

#include "song_model.h"

namespace invitro::tools {

// Throws std::invalid_argument when the song does not fit the format
// (too many channels, patterns, rows or instruments, an order naming a
// missing pattern, a note out of range).
std::vector<std::uint8_t> WriteXm(const Song& song);

}  // namespace invitro::tools
