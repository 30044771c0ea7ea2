// assets/sources.txt: which file under assets/ the intro embeds for each
// song slot and picture, and where that file came from.  The build reads
// the same file (assets/CMakeLists.txt); the tools that put a party's own
// song or picture in read it and write it back through this.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace invitro::tools {

struct AssetSource {
  std::string role;         // "song00" .. "song10", "splash", "logo", "scroller-font", "typewriter-font"
  std::string file;         // relative to assets/, e.g. "songs/song00_main.xm"
  std::string broughtName;  // empty: composed by our tools; else the name the file was handed over with
  bool Composed() const { return broughtName.empty(); }
};

struct AssetSources {
  std::string header;  // the comment lines before the first entry, kept as they are
  std::vector<AssetSource> entries;

  const AssetSource* Find(std::string_view role) const;
  AssetSource* Find(std::string_view role);
};

// The role of song slot 0..10: "song00" .. "song10".
std::string SongRole(int slot);

// Reads the list; on a malformed line or a missing file, nothing and a
// sentence in *error.
std::optional<AssetSources> ReadAssetSources(const std::filesystem::path& path, std::string* error);

// The list as text, in the file's own layout.
std::string FormatAssetSources(const AssetSources& sources);

// Writes bytes to path so that the path holds either its old content or all
// of the new, never a part: a temporary file in the same folder, flushed,
// then renamed over it.  False and a sentence in *error when it fails.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const char> bytes, std::string* error);

}  // namespace invitro::tools
