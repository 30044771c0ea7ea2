// The rules a musician's module must keep to stand in a song slot, checked
// the way the intro will play it: libmodplug set up as the intro sets it up,
// libopenmpt as a second reader.  Each broken rule is one sentence naming
// the file, the rule and what to do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "song_walk.h"

namespace invitro::tools {

// The longest stretch of a song that is rendered to follow it and measure
// its peak: a song that neither ends nor comes back within it is taken to
// play on (a hidden song) or refused (the main song).
constexpr double MaxPassSeconds = 20 * 60;

// A file larger than this is no module a tracker writes for an intro.
constexpr std::size_t MaxSongBytes = 16u << 20;

// All eleven songs together: every byte is parsed at start-up, before the
// splash, and carried by every download (a third more on the page, which
// holds it all in memory).  4 MiB keeps the start within twice this year's
// songs' and a real musician's megabyte main song with room to spare.
constexpr std::uintmax_t MaxAllSongsBytes = 4u << 20;

struct SongFormat {
  std::string name;       // "MOD, 31 samples", "S3M", "XM", "IT"
  std::string extension;  // "mod", "s3m", "xm", "it"
};

struct SongCheck {
  std::vector<std::string> refusals;  // one sentence per broken rule
  std::vector<std::string> warnings;  // taken, but said

  std::optional<SongFormat> format;
  std::string tracker;  // what saved it, as libopenmpt names it
  std::string title;
  int channels = 0;
  int orders = 0;
  std::optional<SongPass> pass;  // one pass with the intro's player
  double clippedPeakDb = 0.0;    // for a clipping song: where its peak would be, dBFS

  bool Taken() const { return refusals.empty(); }
};

// Checks a module for slot 0..10; `name` is the file as the person gave it.
SongCheck CheckSong(std::span<const std::uint8_t> bytes, int slot, const std::string& name);

// "m:ss" for sample frames at the intro's rate.
std::string MinutesAndSeconds(std::size_t frames);

// A peak (0..32767) in dBFS, e.g. "-3.1 dBFS".
std::string PeakText(int peak);

}  // namespace invitro::tools
