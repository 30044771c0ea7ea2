// The eleven song files of the intro: slot, file name and format (the one
// place a song's format is named), and the step that turns a composed Song
// into the bytes of its file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "facts/shared_facts.h"
#include "song_model.h"

namespace invitro::tools {

struct SongFile {
  int slot;
  const char* fileName;
  ModuleFormat format;
};

extern const std::array<SongFile, SongSlotCount> SongFiles;

// The text dump written beside a song file: its name with ".txt" for the
// format's extension, e.g. "song00_main.txt".
std::string DumpFileName(const SongFile& song);

// Writes the song in its own format; throws std::invalid_argument when it
// does not fit that format.
std::vector<std::uint8_t> WriteModule(const Song& song);

}  // namespace invitro::tools
