// Arranging helpers shared by the songs: the score that numbers a song's
// patterns and builds its order list from named sections in play order,
// instruments with envelopes, and a four-piece band (drums, bass, harmony,
// lead) that fills a pattern from a section written as a score.
#pragma once

#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../song_model.h"
#include "../synth.h"
#include "notation.h"

namespace invitro::tools::arrange {

// A song written section by section in play order. Each new section takes
// the next free pattern number and is played next; Replay plays sections
// written before once more. Finish hands the patterns, the order list and
// the section names to the song.
class Score {
 public:
  // Patterns of `rows` rows and the song's channels, in the song's format.
  Score(Song& song, int rows) : song_(song), rows_(rows) {}

  // Writes section `name` into the next free pattern and plays it next.
  notation::Bars Play(std::string name) { return PlayAt(NextFree(), std::move(name)); }
  // The same at a given pattern number, for a song whose file needs one.
  notation::Bars PlayAt(int pattern, std::string name);
  // Writes section `name` into the next free pattern without playing it:
  // Replay plays it, or the file keeps it unplayed.
  notation::Bars Write(std::string name);
  // The pattern of a section written before, to write more into it.
  notation::Bars Reopen(std::string_view name);
  // Plays sections written before, in this order.
  void Replay(std::initializer_list<std::string_view> names);
  void Replay(std::span<const std::string> names);
  // The order at which section `name` is first played.
  int OrderOf(std::string_view name) const;
  // Hands everything to the song; throws std::invalid_argument when a
  // pattern number below the highest was never written.
  void Finish();

 private:
  notation::Bars Write(int pattern, std::string name);
  int NextFree() const;
  int NumberOf(std::string_view name) const;
  Song& song_;
  int rows_;
  std::map<int, Pattern> patterns_;  // by number; a map keeps the Bars' references valid
  std::map<int, std::string> names_;
  std::vector<int> orders_;
};

// An instrument around one sample, at the given default volume.
Instrument Make(Sample sample, int volume);
// Volume envelope that rises over `attack` ticks, holds while the key is down
// and fades by `fadeout` after the key off (XM/IT only).
Instrument Held(Sample sample, int volume, int attack, int fadeout);
// Volume envelope that decays to silence over `ticks` ticks (XM/IT only).
Instrument Decaying(Sample sample, int volume, int ticks);

// Channel use of a four-channel band.
struct Band {
  notation::Kit kit;
  notation::Voice bass;
  int bassOctave = 2;
  notation::Voice harmony;
  int harmonyOctave = 4;
  notation::Voice lead;
  int drumChannel = 0;
  int bassChannel = 1;
  int harmonyChannel = 2;
  int leadChannel = 3;
};

enum class Harmony { None, Arp, Pad, Figure };

// One pattern's worth of music. Empty strings leave their channel silent.
// Fill plays it on a Band; a song with its own channel layout writes it with
// its own function, reading the same fields.
struct Section {
  std::string_view chords;        // chord names, one per `rowsPerChord` rows
  int rowsPerChord = 16;
  std::string_view drums;         // one symbol per row, repeated to fill the pattern
  std::string_view bass;          // figure per chord (see Bars::Figure), one symbol per `bassStep` rows
  int bassStep = 2;
  Harmony harmony = Harmony::None;
  int arpStrike = 4;               // Arp: rows between strikes
  std::string_view harmonyFigure;  // Figure: the harmony channel plays this figure
  int harmonyStep = 2;
  std::string_view lead;           // note tokens, one per `leadStep` rows
  int leadStep = 2;
  int leadTranspose = 0;
  int echoDelay = 0;               // > 0: the lead echoes on the harmony channel when that is free
  int echoVolume = 20;
  int vibrato = 0;                 // vibrato parameter put on held lead notes (0 = none)
  int transpose = 0;               // bass, harmony and lead, in semitones (a key change)
  int harmonyInstrument = 0;       // > 0: plays the harmony in place of the band's
  int leadInstrument = 0;          // > 0: plays the lead in place of the band's
  int leadVolume = -1;             // >= 0: the lead's volume in place of the band's
  // Layers of the songs with their own channel layouts (Fill leaves them out):
  std::string_view percussion;     // a second drum line on its own channel, repeated like `drums`
  std::string_view counter;        // a second figure over the chords, on its own channel
  bool pad = false;                // held chords under the section
};

void Fill(notation::Bars& bars, const Band& band, const Section& section);

// Drum steps, one symbol per row, repeated to fill the pattern.
void Drums(notation::Bars& bars, int channel, std::string_view steps, const notation::Kit& kit);

// Vibrato on rows where a note of `channel` is held for at least `after` rows.
void VibratoOnHeld(notation::Bars& bars, int channel, std::uint8_t param, int after);

// Ends a 64-row pattern after `rows` rows: clears the rest and breaks to the
// next order on its last played row.
void EndAfter(notation::Bars& bars, int rows);

// The first row of a MOD song sets its speed and tempo (MOD headers cannot).
void SetSpeedAndTempo(notation::Bars& bars, int speed, int tempo);

// The mix's master fader: scales every note volume and sample volume.
void ScaleVolumes(Song& song, double factor);

// Gives IT samples the rate that makes C-4 play them at 8363 Hz, as in XM and MOD.
void PrepareForIt(Song& song);

}  // namespace invitro::tools::arrange
