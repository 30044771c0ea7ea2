// A readable way to write the songs: bars as strings of tracker notes, drum
// steps as strings of hits, chord progressions by name. Each song file reads
// like a score built from these.
//
// Note tokens, one per step, separated by spaces:
//   "C-4" "C#4"         a note (letter, '-' or '#', octave)
//   "..." or "."        nothing on this step
//   "^^^"               key off (a note cut in MOD)
//   suffix "vNN"        volume 0..64 in decimal, e.g. "E-4v40" or just "v20"
//   suffix ":XYY"       an effect in hex, e.g. "G-4:447" (vibrato), ":A04"
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../song_model.h"

namespace invitro::tools::notation {

// Parses "C-4" / "C#4" / "Bb3"; returns NoNote for anything else.
std::uint8_t ParseNote(std::string_view text);

// Who plays a line: instrument (1-based), a transposition in semitones added
// to every written note, and the volume given to notes without their own.
struct Voice {
  int instrument = 0;
  int transpose = 0;
  int volume = -1;
};

struct Chord {
  int root = 0;                // semitone, 0 = C
  std::vector<int> intervals;  // above the root, first is 0
  int Third() const { return intervals.size() > 1 ? intervals[1] : 4; }
  int Fifth() const { return intervals.size() > 2 ? intervals[2] : 7; }
  int Seventh() const { return intervals.size() > 3 ? intervals[3] : 12; }
  // Arpeggio parameter 0xy: third and fifth above the root, or for a chord
  // with a seventh the shell voicing of third and seventh.
  std::uint8_t ArpParam() const {
    const int top = intervals.size() > 3 && intervals[3] < 16 ? intervals[3] : Fifth();
    return static_cast<std::uint8_t>((Third() << 4) | top);
  }
};

// "C", "Am", "G7", "Fmaj7", "Dm7", "Esus4", "Bdim", "F#m", "Bb", "Cadd9".
Chord ParseChord(std::string_view name);
// Space-separated chord names.
std::vector<Chord> Progression(std::string_view names);
// The model note of a semitone above C in an octave.
std::uint8_t NoteOf(int octave, int semitone);

// One drum (or any one-shot) hit.
struct Hit {
  char symbol = 'x';
  int instrument = 0;
  std::uint8_t note = 0;
  int volume = -1;
};
using Kit = std::vector<Hit>;

// Writes into one pattern of a song of the given format.
class Bars {
 public:
  Bars(Pattern& pattern, ModuleFormat format) : pattern_(pattern), format_(format) {}

  // Note tokens from `row`, one every `step` rows. Returns the row after the last.
  int Line(int channel, int row, int step, const Voice& voice, std::string_view tokens);
  // Drum steps: one character per step; '.' rests; others are looked up in the kit.
  void Steps(int channel, int row, int step, std::string_view steps, const Kit& kit);
  // A figure over chords, one character per step: 'R' root, '3' third,
  // '5' fifth, '7' seventh, 'O' root an octave up, 'L' fifth below the root,
  // '^' key off, '.' nothing. Each chord lasts `rowsPerChord` rows and the
  // figure restarts with each chord.
  void Figure(int channel, int row, int step, int rowsPerChord, std::span<const Chord> chords, int octave,
              std::string_view figure, const Voice& voice);
  // Chip chords: the root struck every `strike` rows, arpeggio on every row.
  void ArpChords(int channel, int row, int rowsPerChord, std::span<const Chord> chords, int octave, int strike,
                 const Voice& voice);
  // Chord tones spread over several channels, one note each, struck once per chord.
  void PadChords(std::span<const int> channels, int row, int rowsPerChord, std::span<const Chord> chords,
                 int octave, const Voice& voice);
  // Repeats the notes of channel `from` on channel `to`, `delay` rows later, at
  // `volume`, wherever `to` is still empty.
  void Echo(int from, int to, int delay, int volume);
  // Sets an effect; a cell holding a volume keeps it only where the format allows both.
  void Effect(int row, int channel, std::uint8_t effect, std::uint8_t param);
  // Volume slide down (fade) on every `every`-th row of `rows` rows from `row`, for `channel`.
  void FadeOut(int channel, int row, int rows, std::uint8_t speed, int every = 1);
  Cell& At(int row, int channel) { return pattern_.at(row, channel); }
  int Rows() const { return pattern_.rows; }
  Pattern& pattern() { return pattern_; }

 private:
  void Put(int row, int channel, std::uint8_t note, const Voice& voice, int volume);
  bool Mod() const { return format_ == ModuleFormat::Mod31 || format_ == ModuleFormat::Mod15; }
  Pattern& pattern_;
  ModuleFormat format_;
};

}  // namespace invitro::tools::notation
