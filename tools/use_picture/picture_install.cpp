/*
 * Chooses the file name a brought picture is stored under and installs it in three ordered steps:
 * write the new file, rewrite sources.txt to name it, and only then remove the old file.
 * BroughtPictureFile yields the name that InstallPicture takes as file. InstallPicture edits its
 * own copy of the AssetSources list. Through InstalledPicture it reports what the role named
 * before, that file's size and whether it was removed.
 */
#include "picture_install.h"

#include <algorithm>
#include <system_error>

namespace invitro::tools {

// Example: role "scroller-font" and handed-over name "My Logo!.PNG" give the stem "my_logo",
// because the space and the "!" each add one "_" and the trailing one is trimmed; the result is
// "pictures/scroller_font_my_logo.png". If current is already that name,
// "pictures/scroller_font_my_logo_2.png" is returned, so the new file is never written over the
// one sources.txt names.
std::string BroughtPictureFile(std::string_view role, std::string_view handedOverName, std::string_view current) {
  std::string stem;
  const std::string name = std::filesystem::path(handedOverName).stem().string();
  for (const char raw : name) {
    const char c = (raw >= 'A' && raw <= 'Z') ? static_cast<char>(raw - 'A' + 'a') : raw;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      stem += c;
    } else if (!stem.empty() && stem.back() != '_') {
      stem += '_';
    }
  }
  // The stem is cut before trimming, so a cut that ends on "_" is trimmed as well.
  if (stem.size() > 32) stem.resize(32);
  while (!stem.empty() && stem.back() == '_') stem.pop_back();
  if (stem.empty()) stem = "brought";
  std::string prefix(role);
  std::replace(prefix.begin(), prefix.end(), '-', '_');
  const auto fileOf = [&](const std::string& s) { return "pictures/" + prefix + "_" + s + ".png"; };
  if (fileOf(stem) != current) return fileOf(stem);
  // Adding and removing "_2" in turn alternates between two names, so repeated bringing for one
  // role never needs a third name.
  if (stem.size() > 2 && stem.ends_with("_2")) return fileOf(stem.substr(0, stem.size() - 2));
  return fileOf(stem + "_2");
}

bool InstallPicture(const std::filesystem::path& assets, AssetSources sources, std::string_view role,
                    const std::string& file, const std::string& broughtName, std::span<const std::uint8_t> bytes,
                    InstalledPicture* installed, std::string* error) {
  AssetSource* entry = sources.Find(role);
  if (entry == nullptr) {
    *error = (assets / "sources.txt").string() + " names no file for " + std::string(role);
    return false;
  }
  std::error_code ignored;
  installed->oldFile = entry->file;
  // file_size with an error_code returns the all-ones value on failure, for example when the old
  // file is missing; the next line reports that as 0 bytes.
  installed->oldBytes = std::filesystem::file_size(assets / entry->file, ignored);
  if (installed->oldBytes == static_cast<std::uintmax_t>(-1)) installed->oldBytes = 0;
  const bool sameFile = entry->file == file;

  // (1) The new file, under a name no line names (or, when it is painted
  // again under its own name, over it in one rename).
  const std::span<const char> chars(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!WriteFileAtomically(assets / file, chars, error)) return false;

  // (2) sources.txt anew.
  entry->file = file;
  entry->broughtName = broughtName;
  const std::string list = FormatAssetSources(sources);
  if (!WriteFileAtomically(assets / "sources.txt", std::span<const char>(list.data(), list.size()), error)) {
    // The new file is removed only when it has a different name, because with the same name the
    // rename has already replaced the old content.
    if (!sameFile) std::filesystem::remove(assets / file, ignored);
    return false;
  }

  // (3) The old file, once no line names it.
  const bool stillNamed = std::any_of(sources.entries.begin(), sources.entries.end(),
                                      [&](const AssetSource& e) { return e.file == installed->oldFile; });
  if (!sameFile && !stillNamed) {
    installed->oldRemoved = std::filesystem::remove(assets / installed->oldFile, ignored);
  }
  return true;
}

}  // namespace invitro::tools
