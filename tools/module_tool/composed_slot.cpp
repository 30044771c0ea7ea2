/*
 * Composes one slot's song, encodes it once as module bytes with WriteModule and once as text with
 * DumpSong, then writes the module before the dump and logs each file's name and size only after
 * that file is written. If the module write fails, the function returns at once and the dump is
 * not written.
 */
#include "composed_slot.h"

#include <span>
#include <vector>

#include "asset_sources.h"
#include "compositions.h"
#include "song_dump.h"
#include "song_files.h"

namespace invitro::tools {

bool WriteComposedSlot(const std::filesystem::path& dir, int slot, std::ostream& log, std::string* error) {
  const SongFile& entry = SongFiles[static_cast<std::size_t>(slot)];
  const Song song = ComposeSong(slot);
  const std::vector<std::uint8_t> bytes = WriteModule(song);
  const std::string dump = DumpSong(song);
  // A char view over the same bytes, since WriteFileAtomically takes chars here.
  const std::span<const char> module(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!WriteFileAtomically(dir / entry.fileName, module, error)) return false;
  log << entry.fileName << " " << bytes.size() << " bytes\n";
  if (!WriteFileAtomically(dir / DumpFileName(entry), dump, error)) return false;
  log << DumpFileName(entry) << " " << dump.size() << " bytes\n";
  return true;
}

}  // namespace invitro::tools
