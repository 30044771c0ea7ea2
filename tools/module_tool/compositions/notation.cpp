/*
 * Parses the text notation the compositions are written in and writes it into a pattern's cells.
 * Note tokens such as C#4, chord names such as Am7 and whitespace-separated lines become note
 * numbers, Chord values and cells. The writers set notes through Bars::Put and edit other fields
 * through At, and each checks Mod(), because a MOD cell holds either a volume or an effect, not
 * both. Line and Steps throw std::invalid_argument when they run past the pattern, while Figure,
 * ArpChords and PadChords stop at its end.
 */
#include "notation.h"

#include <cctype>
#include <stdexcept>

namespace invitro::tools::notation {
namespace {

// Leading, trailing and repeated whitespace yield no empty words. The views point into `text`, so
// it must outlive them.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Only upper-case letters match; any other character gives -1.
int LetterSemitone(char letter) {
  switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: return -1;
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw std::invalid_argument("not a hex digit in an effect");
}

bool IsEmpty(const Cell& cell) { return cell.note == NoNote && cell.volume < 0 && !cell.HasEffect(); }

}  // namespace

std::uint8_t NoteOf(int octave, int semitone) {
  // Moves a semitone outside 0..11 into a neighbouring octave. Example: (4, -1) becomes (3, 11),
  // and (4, 14) becomes (5, 2).
  while (semitone < 0) {
    semitone += 12;
    --octave;
  }
  octave += semitone / 12;
  semitone %= 12;
  if (octave < 0 || octave > 7) throw std::invalid_argument("note outside C-0..B-7");
  return Note(octave, semitone);
}

// Exactly three characters: a letter, then '#', 'b' or '-', then an octave digit. Anything else
// returns NoNote instead of throwing. Example: "Cb4" gives semitone -1, which NoteOf turns into B
// in octave 3.
std::uint8_t ParseNote(std::string_view text) {
  if (text.size() != 3) return NoNote;
  const int letter = LetterSemitone(text[0]);
  if (letter < 0 || !std::isdigit(static_cast<unsigned char>(text[2]))) return NoNote;
  int semitone = letter;
  if (text[1] == '#') {
    ++semitone;
  } else if (text[1] == 'b') {
    --semitone;
  } else if (text[1] != '-') {
    return NoNote;
  }
  return NoteOf(text[2] - '0', semitone);
}

Chord ParseChord(std::string_view name) {
  if (name.empty() || LetterSemitone(name[0]) < 0) throw std::invalid_argument("not a chord name");
  Chord chord;
  chord.root = LetterSemitone(name[0]);
  std::size_t i = 1;
  if (i < name.size() && name[i] == '#') {
    ++chord.root;
    ++i;
  } else if (i < name.size() && name[i] == 'b') {
    --chord.root;
    ++i;
  }
  // Wraps the root after the accidental into 0..11, so "Cb" gives 11 and "B#" gives 0.
  chord.root = (chord.root + 12) % 12;
  const std::string_view kind = name.substr(i);
  if (kind.empty()) chord.intervals = {0, 4, 7};
  else if (kind == "m") chord.intervals = {0, 3, 7};
  else if (kind == "7") chord.intervals = {0, 4, 7, 10};
  else if (kind == "m7") chord.intervals = {0, 3, 7, 10};
  else if (kind == "maj7") chord.intervals = {0, 4, 7, 11};
  else if (kind == "sus4") chord.intervals = {0, 5, 7};
  else if (kind == "sus2") chord.intervals = {0, 2, 7};
  else if (kind == "dim") chord.intervals = {0, 3, 6};
  else if (kind == "add9") chord.intervals = {0, 4, 7, 14};
  else if (kind == "m9") chord.intervals = {0, 3, 7, 10, 14};
  else if (kind == "9") chord.intervals = {0, 4, 7, 10, 14};
  else throw std::invalid_argument("unknown chord kind");
  return chord;
}

std::vector<Chord> Progression(std::string_view names) {
  std::vector<Chord> chords;
  for (std::string_view word : Words(names)) chords.push_back(ParseChord(word));
  return chords;
}

void Bars::Put(int row, int channel, std::uint8_t note, const Voice& voice, int volume) {
  Cell& cell = At(row, channel);
  // A key off clears the instrument but leaves the cell's volume and effect as they were.
  if (note == KeyOff) {
    cell.note = KeyOff;
    cell.instrument = 0;
    return;
  }
  // The voice's transpose is applied after parsing, and the result must lie from 1 up to one below
  // KeyOff.
  const int shifted = note + voice.transpose;
  if (shifted < 1 || shifted >= KeyOff) throw std::invalid_argument("transposed note outside the range");
  cell.note = static_cast<std::uint8_t>(shifted);
  cell.instrument = static_cast<std::uint8_t>(voice.instrument);
  cell.volume = volume >= 0 ? volume : voice.volume;
  if (Mod() && cell.HasEffect()) cell.volume = -1;  // MOD holds one or the other
}

// Each token is "^^^", a note, or dots and dashes for an empty step, followed by any mix of vNN
// for a volume and :EPP for one hex effect digit and two hex parameter digits. Returns the row
// after the last token, so calls can continue where one ended. Example: "C-4v40:A04" at row 0 with
// step 2 writes the note at volume 40 and effect A with parameter 04, clears the volume in MOD,
// and returns 2.
int Bars::Line(int channel, int row, int step, const Voice& voice, std::string_view tokens) {
  for (std::string_view token : Words(tokens)) {
    if (row >= Rows()) throw std::invalid_argument("a line runs past the end of its pattern");
    std::size_t i = 0;
    std::uint8_t note = NoNote;
    // A prefix test: any text after "^^^" is read as volume or effect.
    if (token.rfind("^^^", 0) == 0) {
      note = KeyOff;
      i = 3;
    } else if (token.size() >= 3 && LetterSemitone(token[0]) >= 0) {
      note = ParseNote(token.substr(0, 3));
      if (note == NoNote) throw std::invalid_argument("bad note token");
      i = 3;
    } else {
      while (i < token.size() && (token[i] == '.' || token[i] == '-')) ++i;
    }
    int volume = -1;
    int effect = -1;
    int param = 0;
    while (i < token.size()) {
      if (token[i] == 'v') {
        volume = 0;
        ++i;
        while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) volume = volume * 10 + (token[i++] - '0');
      } else if (token[i] == ':') {
        if (i + 4 > token.size()) throw std::invalid_argument("short effect");
        effect = HexDigit(token[i + 1]);
        param = HexDigit(token[i + 2]) * 16 + HexDigit(token[i + 3]);
        i += 4;
      } else {
        throw std::invalid_argument("bad token");
      }
    }
    if (note != NoNote) {
      Put(row, channel, note, voice, volume);
    } else if (volume >= 0) {
      // A volume-only token changes the volume without striking a note.
      At(row, channel).volume = volume;
    }
    if (effect >= 0) {
      Cell& cell = At(row, channel);
      if (Mod() && cell.volume >= 0) cell.volume = -1;  // MOD holds one or the other
      // In MOD the effect takes the cell, so a key off there is dropped.
      if (Mod() && cell.note == KeyOff) cell.note = NoNote;
      cell.effect = static_cast<std::uint8_t>(effect);
      cell.param = static_cast<std::uint8_t>(param);
    }
    row += step;
  }
  return row;
}

void Bars::Steps(int channel, int row, int step, std::string_view steps, const Kit& kit) {
  for (char symbol : steps) {
    // Spaces only group steps for reading and take no row; '.' takes a row but writes nothing.
    if (symbol == ' ') continue;
    if (row >= Rows()) throw std::invalid_argument("drum steps run past the end of their pattern");
    if (symbol != '.') {
      bool found = false;
      for (const Hit& hit : kit) {
        if (hit.symbol != symbol) continue;
        // Drum hits ignore transposing and use the hit's own volume.
        Put(row, channel, hit.note, Voice{hit.instrument, 0, hit.volume}, -1);
        found = true;
        break;
      }
      if (!found) throw std::invalid_argument("drum symbol missing from the kit");
    }
    row += step;
  }
}

void Bars::Figure(int channel, int row, int step, int rowsPerChord, std::span<const Chord> chords, int octave,
                  std::string_view figure, const Voice& voice) {
  for (const Chord& chord : chords) {
    int r = row;
    // Each chord owns rowsPerChord rows from `row`. The figure advances `step` rows per symbol and
    // stops when either the figure or the chord's rows run out, and unknown symbols such as '.'
    // skip their step. Example: step 2 with figure "R.5." puts the root on row 0 and the fifth on
    // row 4.
    for (std::size_t s = 0; s < figure.size() && r < row + rowsPerChord; ++s, r += step) {
      if (r >= Rows()) return;
      const char c = figure[s];
      int semitone = 0;
      switch (c) {
        case 'R': semitone = 0; break;
        case '3': semitone = chord.Third(); break;
        case '5': semitone = chord.Fifth(); break;
        case '7': semitone = chord.Seventh(); break;
        case 'O': semitone = 12; break;
        // The fifth, one octave down.
        case 'L': semitone = chord.Fifth() - 12; break;
        case '^': Put(r, channel, KeyOff, voice, -1); continue;
        default: continue;
      }
      Put(r, channel, NoteOf(octave, chord.root + semitone), voice, -1);
    }
    row += rowsPerChord;
  }
}

void Bars::ArpChords(int channel, int row, int rowsPerChord, std::span<const Chord> chords, int octave, int strike,
                     const Voice& voice) {
  for (const Chord& chord : chords) {
    for (int r = 0; r < rowsPerChord && row + r < Rows(); ++r) {
      // The root is struck every `strike` rows while every row carries the arpeggio. Example:
      // rowsPerChord 16 with strike 4 strikes rows 0, 4, 8 and 12.
      if (r % strike == 0) Put(row + r, channel, NoteOf(octave, chord.root), voice, -1);
      Cell& cell = At(row + r, channel);
      if (Mod()) cell.volume = -1;
      cell.effect = fx::Arpeggio;
      cell.param = chord.ArpParam();
    }
    row += rowsPerChord;
  }
}

void Bars::PadChords(std::span<const int> channels, int row, int rowsPerChord, std::span<const Chord> chords,
                     int octave, const Voice& voice) {
  for (const Chord& chord : chords) {
    if (row >= Rows()) return;
    for (std::size_t i = 0; i < channels.size(); ++i) {
      // Channel i takes chord tone i mod the chord's size, lifted an octave each time the tones
      // run out. Example: a triad on four channels gives root, third, fifth, then root + 12.
      const std::size_t tone = i % chord.intervals.size();
      const int lift = static_cast<int>(i / chord.intervals.size()) * 12;
      Put(row, channels[i], NoteOf(octave, chord.root + chord.intervals[tone] + lift), voice, -1);
    }
    row += rowsPerChord;
  }
}

void Bars::Echo(int from, int to, int delay, int volume) {
  // Starts at the last source row whose echo still fits in the pattern. Only real notes are
  // copied, at a fixed volume and without their effects, and only into fully empty cells. When
  // from and to are the same channel, going bottom-up keeps an echo from being echoed again.
  for (int r = Rows() - 1 - delay; r >= 0; --r) {
    const Cell& source = At(r, from);
    if (source.note == NoNote || source.note == KeyOff) continue;
    Cell& target = At(r + delay, to);
    if (!IsEmpty(target)) continue;
    target.note = source.note;
    target.instrument = source.instrument;
    target.volume = volume;
  }
}

void Bars::Effect(int row, int channel, std::uint8_t effect, std::uint8_t param) {
  if (Mod()) {
    // MOD holds one effect or one volume per cell: move to a free channel if needed.
    for (int c = 0; c < static_cast<int>(pattern_.cells[0].size()); ++c) {
      Cell& cell = At(row, (channel + c) % static_cast<int>(pattern_.cells[0].size()));
      if (cell.volume < 0 && !cell.HasEffect() && cell.note != KeyOff) {
        cell.effect = effect;
        cell.param = param;
        return;
      }
    }
    Cell& cell = At(row, channel);
    cell.volume = -1;
    if (cell.note == KeyOff) cell.note = NoNote;
    cell.effect = effect;
    cell.param = param;
    return;
  }
  Cell& cell = At(row, channel);
  cell.effect = effect;
  cell.param = param;
}

void Bars::FadeOut(int channel, int row, int rows, std::uint8_t speed, int every) {
  // Writes every `every` rows, skipping cells with an effect or a key off, and in MOD also cells
  // that hold a volume.
  for (int r = row; r < row + rows && r < Rows(); r += every) {
    Cell& cell = At(r, channel);
    if (cell.HasEffect() || cell.note == KeyOff) continue;
    if (Mod() && cell.volume >= 0) continue;
    cell.effect = fx::VolumeSlide;
    cell.param = speed;
  }
}

}  // namespace invitro::tools::notation
