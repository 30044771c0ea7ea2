/*
 * Reads the asset list line by line into a header and entries, turns it back into text, and writes
 * files so the path holds either its old content or all of the new. A tool reads the list with
 * ReadAssetSources, changes the entries it gets from Find, and passes FormatAssetSources' text to
 * WriteFileAtomically.
 */
#include "asset_sources.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace invitro::tools {

// A linear scan: the first entry with the role wins, and a role that is not there gives nullptr.
const AssetSource* AssetSources::Find(std::string_view role) const {
  for (const AssetSource& entry : entries) {
    if (entry.role == role) return &entry;
  }
  return nullptr;
}

AssetSource* AssetSources::Find(std::string_view role) {
  return const_cast<AssetSource*>(static_cast<const AssetSources&>(*this).Find(role));
}

std::string SongRole(int slot) {
  char role[16];
  // Pads the slot to two digits, so slot 3 gives "song03" and slot 10 gives "song10".
  std::snprintf(role, sizeof role, "song%02d", slot);
  return role;
}

std::optional<AssetSources> ReadAssetSources(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path.string();
    return std::nullopt;
  }
  AssetSources sources;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') {
      // Blank and comment lines become the header only before the first entry; later ones are
      // dropped and are lost when the list is formatted.
      if (sources.entries.empty()) sources.header += line + "\n";
      continue;
    }
    std::istringstream fields(line);
    AssetSource entry;
    std::string origin;
    fields >> entry.role >> entry.file >> origin;
    if (origin == "brought") {
      // The rest of the line, with leading spaces skipped, becomes the name, so a name may contain
      // spaces.
      std::getline(fields >> std::ws, entry.broughtName);
    }
    const bool known = origin == "composed" || (origin == "brought" && !entry.broughtName.empty());
    // A composed line must end after its third field.
    if (entry.file.empty() || !known || (origin == "composed" && !(fields >> std::ws).eof())) {
      *error = path.string() + ", line " + std::to_string(number) +
               ": expected ROLE FILE composed, or ROLE FILE brought NAME";
      return std::nullopt;
    }
    sources.entries.push_back(std::move(entry));
  }
  return sources;
}

std::string FormatAssetSources(const AssetSources& sources) {
  std::ostringstream out;
  out << sources.header;
  for (const AssetSource& entry : sources.entries) {
    // Columns of 17 and 32 characters, and at least one space after each
    // field however long it is (a brought file's name may run past 32).
    out << std::left << std::setw(16) << entry.role << ' ' << std::setw(31) << entry.file << ' '
        << (entry.Composed() ? std::string("composed") : "brought " + entry.broughtName) << "\n";
  }
  return out.str();
}

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const char> bytes, std::string* error) {
  std::filesystem::path temporary = path;
  temporary += ".new-" + std::to_string(::getpid());
  // The temporary sits beside the path under the process id, e.g. sources.txt.new-1234 next to
  // sources.txt.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  bool written = fd >= 0;
  for (std::size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A write that returns zero or an error ends the loop as a failure.
    if (n <= 0) written = false;
    else done += static_cast<std::size_t>(n);
  }
  // The descriptor is flushed and closed even after a failed write, and either of these failing
  // counts as a failure.
  if (fd >= 0) written = ::fsync(fd) == 0 && ::close(fd) == 0 && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::error_code ignored;
    // Removing the temporary leaves the path untouched.
    std::filesystem::remove(temporary, ignored);
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace invitro::tools
