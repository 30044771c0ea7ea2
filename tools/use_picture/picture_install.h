// Puts a picture's file in place under assets/ so that an interruption at
// any point leaves a tree whose sources.txt names complete files: the new
// file under a name sources.txt does not name now, then sources.txt anew,
// then the old file removed once no line names it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "asset_sources.h"

namespace invitro::tools {

// Where a brought picture goes: "pictures/<role with _ for ->_<stem>.png",
// the stem made from the handed-over file's name (lowercased, each run of
// other characters than a-z and 0-9 one "_", trimmed, at most 32
// characters, "brought" if nothing is left).  When that is the file the
// role names now, "_2" is added to the stem (or taken off when it has one).
std::string BroughtPictureFile(std::string_view role, std::string_view handedOverName, std::string_view current);

struct InstalledPicture {
  std::string oldFile;      // what the role named before, relative to assets/
  std::uintmax_t oldBytes = 0;
  bool oldRemoved = false;  // false when another line still names it, or it is the same file
};

// Writes bytes to assets/file, names it for role in assets/sources.txt with
// the origin given (broughtName empty: composed), and removes the old file.
// False and a sentence in *error when a step fails; the steps before it
// are undone where that is needed to leave the tree as it was.
bool InstallPicture(const std::filesystem::path& assets, AssetSources sources, std::string_view role,
                    const std::string& file, const std::string& broughtName, std::span<const std::uint8_t> bytes,
                    InstalledPicture* installed, std::string* error);

}  // namespace invitro::tools
