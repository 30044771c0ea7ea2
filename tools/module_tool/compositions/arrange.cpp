/*
 * Turns named sections into a song's numbered patterns and order list, and supplies the helpers
 * the compositions use to fill those patterns. Score keeps the patterns in a map keyed by number,
 * the section names in a second map and the order list as it grows. Write and PlayAt refuse a
 * number or a name used before, and Reopen, Replay and OrderOf look sections up by name. Finish
 * moves everything into the Song and empties the patterns, so it comes last. Fill drives a
 * notation::Bars through drums, bass, harmony and lead for one Section, and the other functions
 * edit cells, whole-song volumes or sample rates.
 */
#include "arrange.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace invitro::tools::arrange {

using notation::Bars;

// The pattern is written first and then appended to the order list, so a rejected name or number
// leaves the orders untouched.
Bars Score::PlayAt(int pattern, std::string name) {
  Bars bars = Write(pattern, std::move(name));
  orders_.push_back(pattern);
  return bars;
}

Bars Score::Write(std::string name) { return Write(NextFree(), std::move(name)); }

Bars Score::Write(int pattern, std::string name) {
  // The name check is a linear scan of every section written so far.
  if (patterns_.contains(pattern)) throw std::invalid_argument("pattern " + std::to_string(pattern) + " written twice");
  for (const auto& [number, written] : names_) {
    if (written == name) throw std::invalid_argument("section \"" + name + "\" written twice");
  }
  names_[pattern] = std::move(name);
  Pattern& written = patterns_.emplace(pattern, Pattern(rows_, song_.channels)).first->second;
  return Bars(written, song_.format);
}

// An unknown name throws std::invalid_argument from NumberOf before patterns_ is read.
Bars Score::Reopen(std::string_view name) { return notation::Bars(patterns_.at(NumberOf(name)), song_.format); }

void Score::Replay(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) orders_.push_back(NumberOf(name));
}

void Score::Replay(std::span<const std::string> names) {
  for (const std::string& name : names) orders_.push_back(NumberOf(name));
}

// Returns the first position only. Example: with orders {0, 1, 0}, pattern 0's name gives 0.
int Score::OrderOf(std::string_view name) const {
  const auto found = std::find(orders_.begin(), orders_.end(), NumberOf(name));
  if (found == orders_.end()) throw std::invalid_argument("section \"" + std::string(name) + "\" is not played");
  return static_cast<int>(found - orders_.begin());
}

void Score::Finish() {
  song_.patterns.clear();
  song_.sectionNames.clear();
  // The map visits numbers in ascending order, so they must run 0, 1, 2 with no gap. Example:
  // patterns 0, 1 and 3 throw "pattern 2 is never written", and song_.patterns then already holds
  // the two patterns moved before the throw.
  for (auto& [number, pattern] : patterns_) {
    if (number != static_cast<int>(song_.patterns.size())) {
      throw std::invalid_argument("pattern " + std::to_string(song_.patterns.size()) + " is never written");
    }
    song_.patterns.push_back(std::move(pattern));
    song_.sectionNames.push_back(names_[number]);
  }
  song_.orders = orders_;
  patterns_.clear();
}

// Gives the lowest unused number, so after PlayAt(5, ...) a Play still fills pattern 0 first.
int Score::NextFree() const {
  int number = 0;
  while (patterns_.contains(number)) ++number;
  return number;
}

int Score::NumberOf(std::string_view name) const {
  for (const auto& [number, written] : names_) {
    if (written == name) return number;
  }
  throw std::invalid_argument("no section \"" + std::string(name) + "\"");
}

Instrument Make(Sample sample, int volume) {
  Instrument instrument;
  instrument.name = sample.name;
  sample.volume = volume;
  instrument.sample = std::move(sample);
  return instrument;
}

Instrument Held(Sample sample, int volume, int attack, int fadeout) {
  Instrument instrument = Make(std::move(sample), volume);
  instrument.volumeEnvelope.enabled = true;
  // With attack 0 the envelope starts at full volume. std::max(1, attack) keeps the point ticks
  // increasing. Example: attack 4 gives {0,0}, {4,64}, {5,64}, and the sustain on point 2 holds 64
  // until the key is released.
  instrument.volumeEnvelope.points = {{0, attack > 0 ? 0 : 64}, {std::max(1, attack), 64}, {std::max(1, attack) + 1, 64}};
  instrument.volumeEnvelope.sustainPoint = 2;
  instrument.fadeout = fadeout;
  return instrument;
}

Instrument Decaying(Sample sample, int volume, int ticks) {
  Instrument instrument = Make(std::move(sample), volume);
  instrument.volumeEnvelope.enabled = true;
  // Example: ticks 60 gives {0,64}, {10,40}, {30,16}, {60,0}.
  instrument.volumeEnvelope.points = {{0, 64}, {ticks / 6, 40}, {ticks / 2, 16}, {ticks, 0}};
  instrument.fadeout = 2048;
  return instrument;
}

void Fill(Bars& bars, const Band& players, const Section& s) {
  const std::vector<notation::Chord> chords = notation::Progression(s.chords);
  // A copy, so the section's key change and its instrument and volume overrides last only for this
  // pattern.
  Band band = players;
  band.bass.transpose += s.transpose;
  band.harmony.transpose += s.transpose;
  band.lead.transpose += s.transpose;
  if (s.harmonyInstrument > 0) band.harmony.instrument = s.harmonyInstrument;
  if (s.leadInstrument > 0) band.lead.instrument = s.leadInstrument;
  if (s.leadVolume >= 0) band.lead.volume = s.leadVolume;
  // A part that rests in this section stops whatever it left ringing (looped
  // samples would otherwise hold their last note under new chords).
  auto rest = [&bars](int channel) {
    // A key off goes in only when row 0 of that channel is free, so a note or effect the section
    // already put there is kept.
    if (bars.At(0, channel).note == NoNote && !bars.At(0, channel).HasEffect()) bars.Line(channel, 0, 1, {}, "^^^");
  };
  if (s.bass.empty()) rest(band.bassChannel);
  // The harmony channel is silenced only when no harmony plays and no echo will use it.
  if (s.harmony == Harmony::None && (s.lead.empty() || s.echoDelay == 0)) rest(band.harmonyChannel);
  if (s.lead.empty()) rest(band.leadChannel);
  if (!s.drums.empty()) Drums(bars, band.drumChannel, s.drums, band.kit);
  if (!s.bass.empty()) {
    bars.Figure(band.bassChannel, 0, s.bassStep, s.rowsPerChord, chords, band.bassOctave, s.bass, band.bass);
  }
  switch (s.harmony) {
    case Harmony::Arp:
      bars.ArpChords(band.harmonyChannel, 0, s.rowsPerChord, chords, band.harmonyOctave, s.arpStrike, band.harmony);
      break;
    case Harmony::Pad:
      // One channel: each chord's root held for the whole chord, coloured by the arpeggio.
      bars.ArpChords(band.harmonyChannel, 0, s.rowsPerChord, chords, band.harmonyOctave, s.rowsPerChord, band.harmony);
      break;
    case Harmony::Figure:
      bars.Figure(band.harmonyChannel, 0, s.harmonyStep, s.rowsPerChord, chords, band.harmonyOctave,
                  s.harmonyFigure, band.harmony);
      break;
    case Harmony::None: break;
  }
  if (!s.lead.empty()) {
    notation::Voice lead = band.lead;
    lead.transpose += s.leadTranspose;
    bars.Line(band.leadChannel, 0, s.leadStep, lead, s.lead);
    // With `after` 3, vibrato starts on the third row after each note.
    if (s.vibrato != 0) VibratoOnHeld(bars, band.leadChannel, static_cast<std::uint8_t>(s.vibrato), 3);
    if (s.echoDelay > 0 && s.harmony == Harmony::None) {
      bars.Echo(band.leadChannel, band.harmonyChannel, s.echoDelay, s.echoVolume);
    }
  }
}

void Drums(Bars& bars, int channel, std::string_view steps, const notation::Kit& kit) {
  if (steps.empty()) return;
  std::string rows;
  while (static_cast<int>(rows.size()) < bars.Rows()) rows += steps;
  rows.resize(static_cast<std::size_t>(bars.Rows()));
  bars.Steps(channel, 0, 1, rows, kit);
}

void VibratoOnHeld(Bars& bars, int channel, std::uint8_t param, int after) {
  // `held` counts the rows since the last note. -1 means nothing sounds, either before the first
  // note or after a key off.
  int held = -1;
  for (int r = 0; r < bars.Rows(); ++r) {
    Cell& cell = bars.At(r, channel);
    if (cell.note == KeyOff) {
      held = -1;
      continue;
    }
    if (cell.note != NoNote) {
      held = 0;
      continue;
    }
    if (held < 0) continue;
    ++held;
    // Cells that already carry an effect or a volume keep them.
    if (held >= after && !cell.HasEffect() && cell.volume < 0) {
      cell.effect = fx::Vibrato;
      cell.param = param;
    }
  }
}

// `rows` must be at least 1. In MOD, Effect may place the break on another channel of the same
// row.
void EndAfter(Bars& bars, int rows) {
  for (int r = rows; r < bars.Rows(); ++r) {
    for (Cell& cell : bars.pattern().cells[r]) cell = Cell{};
  }
  bars.Effect(rows - 1, 0, fx::PatternBreak, 0);
}

void SetSpeedAndTempo(Bars& bars, int speed, int tempo) {
  // The same effect command carries the speed on channel 0 and the tempo on channel 1, so each
  // needs a cell of its own.
  bars.Effect(0, 0, fx::SetSpeedTempo, static_cast<std::uint8_t>(speed));
  bars.Effect(0, 1, fx::SetSpeedTempo, static_cast<std::uint8_t>(tempo));
}

void ScaleVolumes(Song& song, double factor) {
  // Rounds and then clamps to 0..64. Example: factor 0.8 turns 50 into 40, and factor 1.5 turns 50
  // into 75, which is clamped to 64.
  auto scale = [factor](int volume) { return std::clamp(static_cast<int>(std::lround(volume * factor)), 0, 64); };
  for (Pattern& pattern : song.patterns) {
    for (auto& row : pattern.cells) {
      for (Cell& cell : row) {
        // A volume of -1 means the cell has none, so it is skipped.
        if (cell.volume >= 0) cell.volume = scale(cell.volume);
        if (cell.effect == fx::SetVolume) cell.param = static_cast<std::uint8_t>(scale(cell.param));
      }
    }
  }
  for (Instrument& instrument : song.instruments) instrument.sample.volume = scale(instrument.sample.volume);
}

void PrepareForIt(Song& song) {
  for (Instrument& instrument : song.instruments) {
    Sample& s = instrument.sample;
    // 2 * BaseRate scaled by 2^(relativeNote / 12): a relativeNote of 12 doubles the rate, and -12
    // halves it.
    s.c5Speed = static_cast<int>(std::lround(2.0 * synth::BaseRate * std::pow(2.0, s.relativeNote / 12.0)));
  }
}

}  // namespace invitro::tools::arrange
