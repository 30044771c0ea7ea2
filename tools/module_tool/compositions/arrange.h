// Arranging helpers shared by the songs: instruments with envelopes, and a
// four-piece band (drums, bass, harmony, lead) that fills a pattern from a
// section written as a score.
#pragma once

#include <string>
#include <string_view>

#include "../song_model.h"
#include "../synth.h"
#include "notation.h"

namespace invitro::tools::arrange {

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
};

void Fill(notation::Bars& bars, const Band& band, const Section& section);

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
