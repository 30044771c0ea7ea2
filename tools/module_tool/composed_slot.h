// A composed slot's two files, its module and its text dump, written into a
// folder the way the committed ones are: each through a temporary file that
// is renamed into place, so an interrupted write leaves the old file whole.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace invitro::tools {

// Composes slot 0..10 and writes its module (SongFiles' name) and dump into
// dir, naming each with its size on log.  False and a sentence in *error
// when a file cannot be written.
bool WriteComposedSlot(const std::filesystem::path& dir, int slot, std::ostream& log, std::string* error);

}  // namespace invitro::tools
