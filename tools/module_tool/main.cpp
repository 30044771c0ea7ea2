// module_tool: writes the intro's eleven songs with a text dump of each,
// prints one dump, renders one song to WAV as the intro plays it, or prints a
// check of every song.
//
//   module_tool --out DIR                      write all song files and their dumps into DIR
//   module_tool --out DIR --slot SLOT          write one slot's song file and dump into DIR
//   module_tool --out DIR --sources FILE       write only the slots FILE (assets/sources.txt)
//                                              names as composed
//   module_tool --dump SLOT                    print the text dump of slot SLOT
//   module_tool --wav SLOT FILE [--seconds N]  render slot SLOT to a WAV file
//   module_tool --check                        channels, orders, patterns, peak
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "asset_sources.h"
#include "composed_slot.h"
#include "compositions.h"
#include "intro_player.h"
#include "song_dump.h"
#include "song_files.h"

namespace {

using namespace invitro::tools;

// Exit status for bad arguments, returned by Fail; other failures return 1.
constexpr int UsageError = 2;
// Length rendered by --wav when --seconds is not given.
constexpr double DefaultWavSeconds = 180.0;
constexpr double CheckSeconds = 600.0;  // cap for songs that repeat forever

void PrintUsage(std::ostream& out) {
  out << "usage: module_tool --out DIR [--slot SLOT | --sources FILE]\n"
               "       module_tool --dump SLOT\n"
               "       module_tool --wav SLOT FILE [--seconds N]\n"
               "       module_tool --check\n";
}

int Fail(const std::string& message) {
  std::cerr << "module_tool: " << message << "\n";
  PrintUsage(std::cerr);
  return UsageError;
}

// Accepts only a decimal whole number with nothing after it: "12" gives 12, while "12x" and ""
// give nothing.
std::optional<long> ParseWhole(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0') return std::nullopt;
  return value;
}

// Truncates any existing file; the result is false when opening or writing failed, since the
// stream state reflects either.
bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

// Composes the slot's song afresh on each call and turns it into module bytes.
std::vector<std::uint8_t> SongBytes(int slot) { return WriteModule(ComposeSong(slot)); }

// Valid slots run from 0 to SongSlotCount - 1; anything else, or text that ParseWhole rejects,
// gives nothing.
std::optional<int> ParseSlot(const std::string& text) {
  const std::optional<long> slot = ParseWhole(text);
  if (!slot || *slot < 0 || *slot >= invitro::SongSlotCount) return std::nullopt;
  return static_cast<int>(*slot);
}

// Writes the given slots' songs and dumps into dir.
int WriteSlots(const std::filesystem::path& dir, const std::vector<int>& slots) {
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  // Stops at the first slot that fails and returns 1, leaving the earlier slots written; returns 0
  // when every slot was written.
  for (int slot : slots) {
    std::string error;
    if (!WriteComposedSlot(dir, slot, std::cout, &error)) {
      std::cerr << "module_tool: " << error << "\n";
      return 1;
    }
  }
  return 0;
}

int WriteAll(const std::filesystem::path& dir) {
  std::vector<int> slots;
  // Every slot listed in SongFiles, in that table's order.
  for (const SongFile& entry : SongFiles) slots.push_back(entry.slot);
  return WriteSlots(dir, slots);
}

// The slots that the list names as composed, under their composed names; a
// brought slot's song stays as the musician saved it, so nothing is written
// for it.
int WriteComposedOf(const std::filesystem::path& dir, const std::filesystem::path& list) {
  std::string error;
  const std::optional<AssetSources> sources = ReadAssetSources(list, &error);
  if (!sources) {
    std::cerr << "module_tool: " << error << "\n";
    return 1;
  }
  std::vector<int> slots;
  for (const SongFile& entry : SongFiles) {
    const AssetSource* source = sources->Find(SongRole(entry.slot));
    // Slots the list does not mention, or does not mark as composed, are skipped.
    if (!source || !source->Composed()) continue;
    // A composed slot must be listed under songs/ with exactly the file name this tool writes; any
    // mismatch returns before anything is written.
    if (source->file != std::string("songs/") + entry.fileName) {
      std::cerr << "module_tool: " << list.string() << " names " << source->file << " for composed "
                << SongRole(entry.slot) << ", which is written as songs/" << entry.fileName << "\n";
      return 1;
    }
    slots.push_back(entry.slot);
  }
  return WriteSlots(dir, slots);
}

int RenderWav(int slot, const std::filesystem::path& file, double seconds) {
  const std::vector<std::uint8_t> bytes = SongBytes(slot);
  ModPlugHandle song = LoadForIntro(bytes);
  if (!song) {
    std::cerr << "module_tool: libmodplug refuses slot " << slot << "\n";
    return 1;
  }
  // These are frames, not samples: 180 s at 44100 Hz is 7,938,000 frames, each two int16 values.
  const auto frames = static_cast<std::size_t>(seconds * invitro::SoundRate);
  const std::vector<std::int16_t> pcm = RenderForIntro(song.get(), frames);
  if (!WriteBytes(file, WavBytes(pcm))) {
    std::cerr << "module_tool: cannot write " << file.string() << "\n";
    return 1;
  }
  // Prints the rendered length, which is shorter than asked when the song ends first.
  std::cout << file.string() << ": " << static_cast<double>(pcm.size() / 2) / invitro::SoundRate << " s\n";
  return 0;
}

// Asks for pattern 0, 1, 2 and so on until libmodplug returns null; the first null ends the count.
int CountPatterns(ModPlugFile* file) {
  int count = 0;
  unsigned rows = 0;
  while (ModPlug_GetPattern(file, count, &rows) != nullptr) ++count;
  return count;
}

// Renders each song for at most CheckSeconds and prints one row per song: byte size, channel,
// order and pattern counts, rendered seconds, and the peak and RMS of all samples. Songs that
// libmodplug refuses count as failures and make the result 1.
int CheckAll() {
  std::printf("%-22s %6s %8s %6s %8s %8s %9s %9s\n", "file", "bytes", "channels", "orders", "patterns", "seconds",
              "peak", "rms");
  int failures = 0;
  for (const SongFile& entry : SongFiles) {
    const std::vector<std::uint8_t> bytes = SongBytes(entry.slot);
    ModPlugHandle song = LoadForIntro(bytes);
    if (!song) {
      std::printf("%-22s refused by libmodplug\n", entry.fileName);
      ++failures;
      continue;
    }
    const int channels = static_cast<int>(ModPlug_NumChannels(song.get()));
    const int orders = static_cast<int>(ModPlug_NumPatterns(song.get()));  // counts orders
    const int patterns = CountPatterns(song.get());
    const std::vector<std::int16_t> pcm =
        RenderForIntro(song.get(), static_cast<std::size_t>(CheckSeconds * invitro::SoundRate));
    int peak = 0;
    double sumSquares = 0.0;
    for (std::int16_t value : pcm) {
      // The peak is the largest absolute value over both channels, and the RMS averages over all
      // int16 values; a full-scale ±32767 square wave gives 32767 for both.
      peak = std::max(peak, std::abs(static_cast<int>(value)));
      sumSquares += static_cast<double>(value) * value;
    }
    const double rms = pcm.empty() ? 0.0 : std::sqrt(sumSquares / static_cast<double>(pcm.size()));
    std::printf("%-22s %6zu %8d %6d %8d %8.1f %9d %9.0f\n", entry.fileName, bytes.size(), channels, orders,
                patterns, static_cast<double>(pcm.size() / 2) / invitro::SoundRate, peak, rms);
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

// Each command is matched by its first argument and an exact argument count; anything else falls
// through to the usage errors at the end.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // WriteIt throws std::invalid_argument for a song that does not fit; this catch turns that error
  // into exit status 1 with its message.
  try {
    if (args.size() == 1 && args[0] == "--help") {
      PrintUsage(std::cout);
      return 0;
    }
    if (!args.empty() && args[0] == "--out") {
      if (args.size() == 2) return WriteAll(args[1]);
      if (args.size() == 4 && args[2] == "--slot") {
        const std::optional<int> slot = ParseSlot(args[3]);
        if (!slot) return Fail("SLOT must be a whole number from 0 to 10");
        return WriteSlots(args[1], {*slot});
      }
      if (args.size() == 4 && args[2] == "--sources") return WriteComposedOf(args[1], args[3]);
      return Fail("--out takes DIR, and optionally --slot SLOT or --sources FILE");
    }
    if (args.size() == 1 && args[0] == "--check") return CheckAll();
    if (!args.empty() && args[0] == "--dump") {
      if (args.size() != 2) return Fail("--dump takes SLOT");
      const std::optional<int> slot = ParseSlot(args[1]);
      if (!slot) return Fail("SLOT must be a whole number from 0 to 10");
      std::cout << DumpSong(ComposeSong(*slot));
      return 0;
    }
    if (!args.empty() && args[0] == "--wav") {
      // Accepts exactly SLOT FILE, or SLOT FILE --seconds N; for example, "--wav 10 out.wav
      // --seconds 90" renders 90 s.
      if (args.size() != 3 && !(args.size() == 5 && args[3] == "--seconds")) {
        return Fail("--wav takes SLOT FILE and optionally --seconds N");
      }
      const std::optional<int> slot = ParseSlot(args[1]);
      if (!slot) return Fail("SLOT must be a whole number from 0 to 10");
      double seconds = DefaultWavSeconds;
      if (args.size() == 5) {
        const std::optional<long> whole = ParseWhole(args[4]);
        if (!whole || *whole <= 0 || *whole > 3600) return Fail("--seconds takes a whole number from 1 to 3600");
        seconds = static_cast<double>(*whole);
      }
      return RenderWav(*slot, args[2], seconds);
    }
  } catch (const std::invalid_argument& error) {
    std::cerr << "module_tool: " << error.what() << "\n";
    return 1;
  }
  // Reached with no arguments or any form not matched above, including --check or --help given
  // with extra arguments.
  if (args.empty()) return Fail("no command given");
  return Fail("unknown arguments");
}
