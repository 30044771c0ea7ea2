// The in-memory song that every module writer reads: orders, patterns of
// rows of cells, and instruments each holding one synthesised sample.
// Effects use the ProTracker/XM numbering (0x0-0xF, with 0xE sub-commands in
// the high nibble of the parameter); the IT writer translates them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace invitro::tools {

enum class ModuleFormat {
  Xm,     // FastTracker 2 "Extended Module", version 1.04
  It,     // Impulse Tracker "IMPM"
  Mod31,  // ProTracker, 31 samples, "M.K." at offset 1080
  Mod15,  // Soundtracker, 15 samples, no signature, 600-byte header
};

// Notes: 0 = none, 1 = C-0 ... 96 = B-7 (12 per octave), 97 = key off.
constexpr std::uint8_t NoNote = 0;
constexpr std::uint8_t KeyOff = 97;
constexpr std::uint8_t Note(int octave, int semitone) {  // semitone 0 = C
  return static_cast<std::uint8_t>(1 + octave * 12 + semitone);
}

// Effect numbers (ProTracker / XM).
namespace fx {
constexpr std::uint8_t Arpeggio = 0x0;
constexpr std::uint8_t PortaUp = 0x1;
constexpr std::uint8_t PortaDown = 0x2;
constexpr std::uint8_t TonePorta = 0x3;
constexpr std::uint8_t Vibrato = 0x4;
constexpr std::uint8_t VolumeSlide = 0xA;
constexpr std::uint8_t PositionJump = 0xB;
constexpr std::uint8_t SetVolume = 0xC;
constexpr std::uint8_t PatternBreak = 0xD;  // parameter is decimal-coded, as in the files
constexpr std::uint8_t Extended = 0xE;
constexpr std::uint8_t SetSpeedTempo = 0xF;  // below 0x20 speed, from 0x21 tempo (BPM)
}  // namespace fx

struct Cell {
  std::uint8_t note = NoNote;
  std::uint8_t instrument = 0;  // 1-based, 0 = none
  int volume = -1;              // -1 = none, else 0..64 (volume column / MOD uses Cxx)
  std::uint8_t effect = 0;
  std::uint8_t param = 0;
  bool HasEffect() const { return effect != 0 || param != 0; }
};

struct Pattern {
  int rows = 64;
  std::vector<std::vector<Cell>> cells;  // [row][channel]
  Pattern() = default;
  Pattern(int rowCount, int channels)
      : rows(rowCount), cells(static_cast<std::size_t>(rowCount), std::vector<Cell>(static_cast<std::size_t>(channels))) {}
  Cell& at(int row, int channel) { return cells[row][channel]; }
  const Cell& at(int row, int channel) const { return cells[row][channel]; }
};

struct Envelope {
  bool enabled = false;
  std::vector<std::pair<int, int>> points;  // (tick, value 0..64)
  int sustainPoint = -1;
  int loopStart = -1;
  int loopEnd = -1;
};

struct Sample {
  std::string name;
  std::vector<std::int16_t> data;  // mono PCM; MOD writes it as 8-bit
  bool sixteenBit = false;         // XM/IT: store as 16-bit
  int loopStart = 0;               // in sample frames
  int loopLength = 0;              // 0 = no loop
  int volume = 64;                 // 0..64
  int finetune = 0;                // MOD: -8..7; XM: -128..127
  int relativeNote = 0;            // XM: semitones relative to C-4 at 8363 Hz
  int panning = 128;               // XM/IT: 0..255
  int c5Speed = 8363;              // IT: playback rate of C-5
};

struct Instrument {
  std::string name;
  Sample sample;
  Envelope volumeEnvelope;  // XM/IT only
  int fadeout = 0;          // XM/IT only
};

struct Song {
  std::string title;
  ModuleFormat format = ModuleFormat::Xm;
  int channels = 4;
  std::vector<int> orders;      // pattern numbers, in play order
  int restartPosition = 0;      // stored in the header where the format has one
  std::vector<Pattern> patterns;
  std::vector<Instrument> instruments;
  int initialSpeed = 6;
  int initialTempo = 125;
  int globalVolume = 64;         // XM/IT
  bool linearFrequencies = true;  // XM
  // Tracker extension chunks appended after the instruments (XM only):
  std::string message;                   // "text" chunk
  std::vector<std::string> patternNames; // "PNAM"
  std::vector<std::string> channelNames; // "CNAM"
  // For the text dump only, never written to a file: a name for each pattern
  // (the section it holds) and for each channel (the part it plays).
  std::vector<std::string> sectionNames;
  std::vector<std::string> trackNames;
};

}  // namespace invitro::tools
