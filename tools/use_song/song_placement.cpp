/*
 * Puts a song into a slot under the assets tree and measures what the tree embeds. BeginPlacement
 * reads sources.txt, records the file the slot names now and the embedded bytes before. Each Place
 * function then writes the new file, and Swap rewrites sources.txt with the slot's line changed.
 * Only after that does Swap remove the old file, and a composed song's dump, when no line still
 * names it; it then measures the bytes again. At each step of that order sources.txt names files
 * that exist whole.
 */
#include "song_placement.h"

#include <sstream>

#include "asset_sources.h"
#include "composed_slot.h"
#include "song_files.h"

namespace invitro::tools {
namespace {

namespace fs = std::filesystem;

// slot indexes SongFiles without a check, so it must be a valid slot number.
std::string ComposedFile(int slot) { return std::string("songs/") + SongFiles[static_cast<std::size_t>(slot)].fileName; }

// The dump the module tool writes beside a composed song.
std::string DumpOf(const std::string& songFile) { return fs::path(songFile).replace_extension(".txt").string(); }

std::optional<AssetSources> ReadSources(const fs::path& assets, std::string* error) {
  return ReadAssetSources(assets / "sources.txt", error);
}

bool Named(const AssetSources& sources, const std::string& file) {
  for (const AssetSource& entry : sources.entries) {
    if (entry.file == file) return true;
  }
  return false;
}

// Steps (2) and (3): sources.txt with the slot's new line, then the old
// file and its dump gone once nothing names them.
bool Swap(const fs::path& assets, AssetSources sources, int slot, const std::string& newFile,
          const std::string& broughtName, Placement& placement, std::string* error) {
  // Not checked for null: BeginPlacement already found this role in the same list, and Swap works
  // on a copy of that list.
  AssetSource* entry = sources.Find(SongRole(slot));
  // Read before the entry changes, so it tells whether the old file had a dump beside it.
  const bool wasComposed = entry->Composed();
  entry->file = newFile;
  entry->broughtName = broughtName;
  if (!WriteFileAtomically(assets / "sources.txt", FormatAssetSources(sources), error)) return false;
  // Equal names mean the old name is the file just written, so nothing goes; another role naming
  // the old file also keeps it.
  if (placement.oldFile != newFile && !Named(sources, placement.oldFile)) {
    std::vector<std::string> gone{placement.oldFile};
    if (wasComposed) gone.push_back(DumpOf(placement.oldFile));
    for (const std::string& file : gone) {
      // A failed removal is only left out of placement.removed; sources.txt no longer names the
      // file, so the tree stays whole.
      std::error_code failed;
      if (fs::remove(assets / file, failed)) placement.removed.push_back(file);
    }
  }
  const std::optional<std::uintmax_t> after = EmbeddedBytes(assets, error);
  if (!after) return false;
  placement.embeddedAfter = *after;
  return true;
}

}  // namespace

// Example: "My Song!!.MOD" has stem "My Song!!", which becomes "my_song_" and then "my_song". A
// leading run of other characters adds nothing because out is still empty.
std::string BroughtStem(const std::string& handedName) {
  const std::string stem = fs::path(handedName).stem().string();
  std::string out;
  for (char c : stem) {
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
      out += lower;
    } else if (!out.empty() && out.back() != '_') {
      out += '_';
    }
  }
  // Cut before the trailing '_' are trimmed, so a cut that lands just after a '_' still ends on a
  // letter or digit.
  if (out.size() > 32) out.resize(32);
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "brought" : out;
}

std::string BroughtSongFile(int slot, const std::string& handedName, const std::string& extension,
                            const std::string& currentFile) {
  char prefix[16];
  // Slot 3 gives "songs/song03_".
  std::snprintf(prefix, sizeof prefix, "songs/song%02d_", slot);
  const std::string stem = BroughtStem(handedName);
  std::string file = prefix + stem + "." + extension;
  // Example: slot 3, "tune.xm", with the slot now naming "songs/song03_tune.xm": the name becomes
  // "songs/song03_tune_2.xm". Only these two names are avoided.
  for (int n = 2; file == currentFile || file == ComposedFile(slot); ++n) {
    file = prefix + stem + "_" + std::to_string(n) + "." + extension;
  }
  return file;
}

namespace {

// Bytes of the files sources.txt names for which keep(role) holds.
template <typename Keep>
std::optional<std::uintmax_t> NamedBytes(const fs::path& assets, Keep keep, std::string* error) {
  const std::optional<AssetSources> sources = ReadSources(assets, error);
  if (!sources) return std::nullopt;
  std::uintmax_t total = 0;
  for (const AssetSource& entry : sources->entries) {
    if (!keep(entry.role)) continue;
    std::error_code failed;
    const std::uintmax_t size = fs::file_size(assets / entry.file, failed);
    // Any named file that cannot be sized fails the whole total rather than undercounting.
    if (failed) {
      *error = "cannot read " + (assets / entry.file).string() + ", which sources.txt names";
      return std::nullopt;
    }
    total += size;
  }
  return total;
}

}  // namespace

std::optional<std::uintmax_t> EmbeddedBytes(const fs::path& assets, std::string* error) {
  return NamedBytes(assets, [](const std::string&) { return true; }, error);
}

std::optional<std::uintmax_t> OtherSongsBytes(const fs::path& assets, int slot, std::string* error) {
  const std::string own = SongRole(slot);
  // rfind at position 0 is a prefix test: every role starting with "song" except this slot's.
  return NamedBytes(
      assets, [&own](const std::string& role) { return role.rfind("song", 0) == 0 && role != own; }, error);
}

std::optional<SlotSource> CurrentSongSource(const fs::path& assets, int slot, std::string* error) {
  const std::optional<AssetSources> sources = ReadSources(assets, error);
  if (!sources) return std::nullopt;
  const AssetSource* entry = sources->Find(SongRole(slot));
  if (!entry) {
    *error = (assets / "sources.txt").string() + " names no file for " + SongRole(slot);
    return std::nullopt;
  }
  return SlotSource{entry->file, entry->Composed()};
}

namespace {

// The list as it is, and a placement of the slot's song begun: the file it
// replaces and the embedded bytes before; nothing and a sentence in *error
// when the list cannot be read or lacks the slot.
struct Begun {
  AssetSources sources;
  Placement placement;
};

std::optional<Begun> BeginPlacement(const fs::path& assets, int slot, std::string* error) {
  std::optional<AssetSources> sources = ReadSources(assets, error);
  if (!sources) return std::nullopt;
  const AssetSource* entry = sources->Find(SongRole(slot));
  if (!entry) {
    *error = (assets / "sources.txt").string() + " names no file for " + SongRole(slot);
    return std::nullopt;
  }
  Placement placement;
  placement.oldFile = entry->file;
  // Measured before anything is written, so embeddedBefore is the tree as it was.
  const std::optional<std::uintmax_t> before = EmbeddedBytes(assets, error);
  if (!before) return std::nullopt;
  placement.embeddedBefore = *before;
  return Begun{std::move(*sources), std::move(placement)};
}

}  // namespace

std::optional<Placement> PlaceBroughtSong(const fs::path& assets, int slot, std::span<const std::uint8_t> bytes,
                                          const std::string& handedName, const std::string& extension,
                                          std::string* error) {
  std::optional<Begun> begun = BeginPlacement(assets, slot, error);
  if (!begun) return std::nullopt;
  auto& [sources, placement] = *begun;
  placement.newFile = BroughtSongFile(slot, handedName, extension, placement.oldFile);
  // Kept as one line of sources.txt: a name's control characters become '_'.
  std::string recordedName = fs::path(handedName).filename().string();
  for (char& c : recordedName) {
    // Control characters, a newline among them, would break the one-line record.
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '_';
  }
  // Short-circuit order keeps step (1) first: if the new file cannot be written, Swap never runs
  // and sources.txt keeps the old entry.
  if (!WriteFileAtomically(assets / placement.newFile,
                           std::span(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error) ||
      !Swap(assets, sources, slot, placement.newFile, recordedName, placement, error)) {
    return std::nullopt;
  }
  return placement;
}

std::optional<Placement> PlaceComposedSong(const fs::path& assets, int slot, std::string* error) {
  std::optional<Begun> begun = BeginPlacement(assets, slot, error);
  if (!begun) return std::nullopt;
  auto& [sources, placement] = *begun;
  placement.newFile = ComposedFile(slot);
  std::ostringstream written;
  if (!WriteComposedSlot(assets / "songs", slot, written, error) ||
      !Swap(assets, sources, slot, placement.newFile, "", placement, error)) {
    return std::nullopt;
  }
  return placement;
}

}  // namespace invitro::tools
