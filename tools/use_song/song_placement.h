// Puts a song into its slot under assets/, or a composition back, so that
// an interruption at any point leaves a tree whose sources.txt names whole
// files: (1) the new file under a name sources.txt does not name now,
// written to a temporary file and renamed; (2) sources.txt written anew the
// same way; (3) only then the old file (and a composed song's text dump)
// removed, once no line names it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace invitro::tools {

struct Placement {
  std::string oldFile;               // relative to assets/, as sources.txt named it
  std::string newFile;               // relative to assets/
  std::vector<std::string> removed;  // relative to assets/
  std::uintmax_t embeddedBefore = 0; // bytes of every file sources.txt names, before and after
  std::uintmax_t embeddedAfter = 0;
};

// The stem of a handed-over file's name as the tree keeps it: lowercased,
// each run of characters outside [a-z0-9] one '_', trimmed of '_', at most
// 32 characters, "brought" when nothing is left.
std::string BroughtStem(const std::string& handedName);

// The file a brought song gets: "songs/songNN_<stem>.<ext>", with "_2",
// "_3", ... added to the stem while that names the slot's file now or its
// composition's file, so step (1) never writes over either.
std::string BroughtSongFile(int slot, const std::string& handedName, const std::string& extension,
                            const std::string& currentFile);

// Bytes of every file that sources.txt names: what the program embeds.
std::optional<std::uintmax_t> EmbeddedBytes(const std::filesystem::path& assets, std::string* error);

// Bytes of the songs of every slot but one, as sources.txt names them.
std::optional<std::uintmax_t> OtherSongsBytes(const std::filesystem::path& assets, int slot, std::string* error);

// The slot's song and its origin now, from sources.txt; nothing and a
// sentence in *error when the list cannot be read or lacks the slot.
struct SlotSource {
  std::string file;
  bool composed;
};
std::optional<SlotSource> CurrentSongSource(const std::filesystem::path& assets, int slot, std::string* error);

// Puts bytes into slot as handedName (kept byte for byte).
std::optional<Placement> PlaceBroughtSong(const std::filesystem::path& assets, int slot,
                                          std::span<const std::uint8_t> bytes, const std::string& handedName,
                                          const std::string& extension, std::string* error);

// Writes the slot's composition and its dump again and names it in
// sources.txt as composed.
std::optional<Placement> PlaceComposedSong(const std::filesystem::path& assets, int slot, std::string* error);

}  // namespace invitro::tools
