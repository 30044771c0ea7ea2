/*
 * Maps each song slot to its output file name and format, and derives the name of the text dump
 * written beside it. It also sends a Song to the writer for its format. WriteMod serves both MOD
 * layouts and tells them apart by song.format.
 */
#include "song_files.h"

#include "it_writer.h"
#include "mod_writer.h"
#include "xm_writer.h"

namespace invitro::tools {

const std::array<SongFile, SongSlotCount> SongFiles = {{
    {0, "song00_main.xm", ModuleFormat::Xm},
    {1, "song01_chip.it", ModuleFormat::It},
    {2, "song02_funk.mod", ModuleFormat::Mod31},
    {3, "song03_ballad.mod", ModuleFormat::Mod31},
    {4, "song04_trance.xm", ModuleFormat::Xm},
    {5, "song05_oldskool.mod", ModuleFormat::Mod15},
    {6, "song06_techno.mod", ModuleFormat::Mod31},
    {7, "song07_jazz.mod", ModuleFormat::Mod31},
    {8, "song08_epic.mod", ModuleFormat::Mod31},
    {9, "song09_drive.mod", ModuleFormat::Mod31},
    {10, "song10_lullaby.xm", ModuleFormat::Xm},
}};

std::string DumpFileName(const SongFile& song) {
  const std::string name = song.fileName;
  // The extension after the last dot is replaced, so "song02_funk.mod" becomes "song02_funk.txt".
  // A name without a dot is kept whole and gets ".txt" appended.
  return name.substr(0, name.rfind('.')) + ".txt";
}

std::vector<std::uint8_t> WriteModule(const Song& song) {
  switch (song.format) {
    case ModuleFormat::Xm: return WriteXm(song);
    case ModuleFormat::It: return WriteIt(song);
    case ModuleFormat::Mod31:
    case ModuleFormat::Mod15: return WriteMod(song);
  }
  return {};
}

}  // namespace invitro::tools
