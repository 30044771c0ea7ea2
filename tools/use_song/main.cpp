// use_song: checks a musician's module against the rules of a song slot and,
// when it keeps them, puts it into assets/ (scripts/use-song runs it on the
// repository's assets/); or puts a slot's composition back.
//
//   use_song --assets DIR SLOT FILE [--check]   check FILE for SLOT (0 the main song, 1-10 the hidden
//                                               songs) and put it in, unless --check
//   use_song --assets DIR SLOT --composed       put the slot's composition back
//
// Exit status: 0 taken (or checked and taken), 2 refused or bad arguments,
// 1 a write that failed.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "facts/shared_facts.h"
#include "song_placement.h"
#include "song_rules.h"

namespace {

namespace fs = std::filesystem;
using namespace invitro::tools;

// Exit status for refusals and for bad arguments; a failed write returns 1 instead.
constexpr int Refused = 2;

void PrintUsage(std::ostream& out) {
  out << "usage: use-song SLOT FILE [--check]   put a musician's module (MOD, S3M, XM, IT) into song slot SLOT\n"
         "       use-song SLOT --composed        put the slot's own composition back\n"
         "  SLOT is 0 (the main song) or 1 to 10 (the hidden songs); --check only reports.\n";
}

int UsageError(const std::string& message) {
  std::cerr << "use-song: " << message << "\n";
  PrintUsage(std::cerr);
  return Refused;
}

// Filled by main from the arguments; slot stays -1 until ParseSlot accepts one.
struct Options {
  fs::path assets;
  int slot = -1;
  std::string file;  // empty with --composed
  bool composed = false;
  bool check = false;
};

// Allowing at most two digits means stoi can neither overflow nor throw. "07" gives 7, "-1" and
// "1a" fail the digit test, and values from SongSlotCount up are rejected.
std::optional<int> ParseSlot(const std::string& text) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int slot = std::stoi(text);
  if (slot >= invitro::SongSlotCount) return std::nullopt;
  return slot;
}

// Rounds to whole kilobytes of 1024 bytes: 1600 bytes gives "2 KB".
std::string Kilobytes(std::uintmax_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f KB", static_cast<double>(bytes) / 1024.0);
  return text;
}

std::string SlotName(int slot) {
  return slot == 0 ? "slot 0 (the main song)" : "slot " + std::to_string(slot) + " (a hidden song)";
}

void PrintPlacement(const Placement& placement) {
  std::cout << "  now       assets/" << placement.newFile << " (named in assets/sources.txt)\n";
  for (const std::string& file : placement.removed) std::cout << "  removed   assets/" << file << "\n";
  // Signed copies let a shrinking total give a negative change; the sign chooses "grows" or
  // "shrinks", and only the magnitude is printed.
  const auto before = static_cast<long long>(placement.embeddedBefore);
  const auto after = static_cast<long long>(placement.embeddedAfter);
  const long long change = after - before;
  std::cout << "  size      the embedded songs and pictures now total " << Kilobytes(placement.embeddedAfter)
            << "; the program " << (change >= 0 ? "grows" : "shrinks") << " by about "
            << Kilobytes(static_cast<std::uintmax_t>(change >= 0 ? change : -change)) << "\n";
  std::cout << "Next: scripts/record-references (the recorded tables follow the new song), then ./test;\n"
               "see docs/changing.md, \"Your musician's song\".\n";
}

// Reads the whole file, or says why it cannot.
std::optional<std::vector<std::uint8_t>> ReadModule(const std::string& path, std::string* refusal) {
  const std::string quoted = "\"" + path + "\"";
  std::error_code failed;
  // The error_code overload does not throw, so a failed status call and a missing path both get
  // the no-such-file sentence.
  const fs::file_status status = fs::status(path, failed);
  if (failed || !fs::exists(status)) {
    *refusal = quoted + " cannot be read: there is no such file; check its name and folder.";
    return std::nullopt;
  }
  if (!fs::is_regular_file(status)) {
    *refusal = quoted + " cannot be read: it is no file (a folder?); name the module file itself.";
    return std::nullopt;
  }
  // If file_size fails, the size limit is not tested; failed stays set, the vector below is empty,
  // and the read then refuses.
  const std::uintmax_t size = fs::file_size(path, failed);
  if (!failed && size > MaxSongBytes) {
    *refusal = quoted + " is " + std::to_string(size >> 20) +
               " MiB, more than the 16 MiB a song may take: shorten its samples or save them at a lower rate in "
               "your tracker.";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  // The vector is sized to file_size before reading. A byte left after the read means the file
  // grew in between, so peek not reaching eof refuses it rather than keeping part of the module.
  std::vector<std::uint8_t> bytes(failed ? 0 : static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (failed || !in || in.peek() != std::ifstream::traits_type::eof()) {
    *refusal = quoted + " cannot be read (" + std::strerror(errno) + "): check that you may read it.";
    return std::nullopt;
  }
  return bytes;
}

int BringSong(const Options& options) {
  std::string refusal;
  const std::optional<std::vector<std::uint8_t>> bytes = ReadModule(options.file, &refusal);
  if (!bytes) {
    std::cout << "use-song: refused: " << refusal << "\nNothing changed.\n";
    return Refused;
  }
  const std::string handed = fs::path(options.file).filename().string();
  // CheckSong fills the refusals and warnings. More refusals may be added below before Taken()
  // decides, so every reason is printed together.
  SongCheck check = CheckSong(*bytes, options.slot, options.file);
  std::string error;
  const std::optional<std::uintmax_t> others = OtherSongsBytes(options.assets, options.slot, &error);
  // Failing to measure the other slots' songs is not a refusal of the module: it exits with status
  // 1.
  if (!others) {
    std::cerr << "use-song: " << error << "\n";
    return 1;
  }
  // The combined limit counts the other slots plus this module. Its refusal joins CheckSong's
  // rather than stopping early.
  if (*others + bytes->size() > MaxAllSongsBytes) {
    check.refusals.push_back(
        "\"" + options.file + "\" would make the eleven songs take " + Kilobytes(*others + bytes->size()) +
        " together, and they may take at most " + Kilobytes(MaxAllSongsBytes) +
        " (the intro reads them all before the splash, and every download carries them): shorten its samples or "
        "save them at a lower rate in your tracker, or bring a smaller song into another slot first.");
  }
  if (!check.Taken()) {
    for (const std::string& sentence : check.refusals) std::cout << "use-song: refused: " << sentence << "\n";
    std::cout << "Nothing changed.\n";
    return Refused;
  }
  const SongPass& pass = *check.pass;
  std::cout << "use-song: \"" << options.file << "\" for " << SlotName(options.slot) << "\n"
            << "  format    " << check.format->name << " (" << check.tracker << ")\n"
            << "  title     " << (check.title.empty() ? "(none)" : check.title) << "\n"
            << "  channels  " << check.channels << "\n"
            << "  orders    " << check.orders << "\n";
  // Three cases for the length: the song jumps back, it ends, or neither happens within 20
  // minutes.
  if (pass.jumpBack) {
    const JumpBack& jump = *pass.jumpBack;
    // The target row is printed only when it is not 0.
    std::cout << "  length    " << MinutesAndSeconds(jump.frame) << ", then it comes back\n"
              << "  comes back from order " << jump.fromOrder << " row " << jump.fromRow << " to order "
              << jump.toOrder << (jump.toRow ? " row " + std::to_string(jump.toRow) : std::string()) << "\n";
  } else if (pass.ended) {
    std::cout << "  length    " << MinutesAndSeconds(pass.frames) << ", then it ends (order " << pass.lastOrder
              << " row " << pass.lastRow << ")\n"
              << "  comes back no: the song ends, and a hidden song may\n";
  } else {
    std::cout << "  length    more than 20 minutes\n  comes back not within 20 minutes\n";
  }
  std::cout << "  peak      " << PeakText(pass.peak) << (pass.fullScale ? " (clips)" : "") << "\n";
  for (const std::string& warning : check.warnings) std::cout << "use-song: warning: " << warning << "\n";
  // --check stops after the report with status 0, before anything under assets/ is written.
  if (options.check) {
    std::cout << "Checked only: nothing changed. To put it in: scripts/use-song " << options.slot << " "
              << options.file << "\n";
    return 0;
  }
  // Flushed so that the report appears before any error PlaceBroughtSong causes to be printed on
  // cerr.
  std::cout.flush();
  const std::optional<Placement> placement =
      PlaceBroughtSong(options.assets, options.slot, *bytes, handed, check.format->extension, &error);
  if (!placement) {
    std::cerr << "use-song: " << error << "\n";
    return 1;
  }
  PrintPlacement(*placement);
  return 0;
}

int RestoreComposition(const Options& options) {
  std::string error;
  const std::optional<SlotSource> current = CurrentSongSource(options.assets, options.slot, &error);
  if (!current) {
    std::cerr << "use-song: " << error << "\n";
    return 1;
  }
  // A slot that already holds its composition is a success with status 0, and nothing is written,
  // with or without --check.
  if (current->composed) {
    std::cout << "use-song: " << SlotName(options.slot) << " already holds its composition, assets/"
              << current->file << ". Nothing changed.\n";
    return 0;
  }
  if (options.check) {
    std::cout << "use-song: " << SlotName(options.slot) << " holds assets/" << current->file
              << "; --composed would put its composition back. Checked only: nothing changed.\n";
    return 0;
  }
  const std::optional<Placement> placement = PlaceComposedSong(options.assets, options.slot, &error);
  if (!placement) {
    std::cerr << "use-song: " << error << "\n";
    return 1;
  }
  std::cout << "use-song: " << SlotName(options.slot) << " holds its composition again\n";
  PrintPlacement(*placement);
  return 0;
}

// The checks run libmodplug and libopenmpt on a stranger's file: in a child
// process, so that a player that crashes on it gives a refusal, not a crash.
// Nothing is written before every check has passed.
int InChild(const Options& options) {
  // Flushed before fork so that buffered output is not printed twice, once by each process.
  std::cout.flush();
  const pid_t child = ::fork();
  // If fork fails, the work runs in this process without the crash guard.
  if (child < 0) return options.composed ? RestoreComposition(options) : BringSong(options);
  if (child == 0) {
    const int status = options.composed ? RestoreComposition(options) : BringSong(options);
    std::cout.flush();
    // _Exit skips destructors and atexit handlers in the child, so the child's output must be
    // flushed just before.
    std::_Exit(status);
  }
  int status = 0;
  // Retries waitpid while a signal interrupts it.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child that exited normally passes on its own status: 0, 1 or 2.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Otherwise the child was killed by a signal, which is reported as a refusal with status 2.
  const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  std::cout << "use-song: refused: \"" << options.file << "\" makes a module player crash (" << strsignal(signal)
            << ") while it is checked, and the intro would crash on it too: save it again from your tracker as "
               "MOD, S3M, XM or IT.\nNothing changed.\n";
  return Refused;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Help is given only when it is the sole argument; anywhere else "--help" counts as an unknown
  // option.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    PrintUsage(std::cout);
    return 0;
  }
  Options options;
  std::vector<std::string> words;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // An --assets with no value after it falls through to the unknown-option branch, since it
    // starts with "--".
    if (args[i] == "--assets" && i + 1 < args.size()) {
      options.assets = args[++i];
    } else if (args[i] == "--check" && !options.check) {
      options.check = true;
    } else if (args[i] == "--composed" && !options.composed) {
      options.composed = true;
    } else if (args[i].starts_with("--")) {
      return UsageError("unknown option '" + args[i] + "'");
    } else {
      words.push_back(args[i]);
    }
  }
  if (options.assets.empty()) return UsageError("--assets DIR is missing");
  if (words.empty()) return UsageError("SLOT is missing");
  const std::optional<int> slot = ParseSlot(words[0]);
  if (!slot) return UsageError("SLOT must be a whole number from 0 to 10, not '" + words[0] + "'");
  options.slot = *slot;
  // --composed takes SLOT alone; otherwise exactly SLOT and FILE are needed, for example "3
  // song.xm".
  if (options.composed ? words.size() != 1 : words.size() != 2) {
    return UsageError(options.composed ? "--composed takes no FILE" : "give SLOT and one FILE");
  }
  if (!options.composed) options.file = words[1];
  return InChild(options);
}
