// A chiptune in A minor and five-four, made of one square wave and one
// noise: kicks are squares sliding down, snares and hats are noise, chords
// are fast arpeggios, and the lead has an echo and a counter-melody. Each
// pattern is two bars of five beats (40 rows).
#include "song_functions.h"

#include <algorithm>
#include <array>
#include <string>

namespace invitro::tools::songs {
namespace {

using arrange::Harmony;
using arrange::Section;
using notation::Bars;
using notation::Voice;

// Instrument numbers are 1-based and follow the push order in ChipSong: the square is pushed first
// and the noise second.
enum : int { Square = 1, NoiseSound };
// Channel indices 0 to 8 match song.channels = 9 and the order of trackNames.
enum : int { KickCh = 0, NoiseCh, BassCh, ChordCh, Chord2Ch, LeadCh, EchoCh, CounterCh, HatCh };
// One pattern is two bars of Bar rows, so a 20-character drum string at step 2 or a 40-character
// one at step 1 fills it.
constexpr int Rows = 40;
// Five beats of four rows; at ten eighths to a bar, each eighth lasts two rows.
constexpr int Bar = 20;

// Two bars of chords per pattern.
constexpr std::array<std::string_view, 4> VerseChords = {"Am F", "C G", "Dm Am", "F E"};
// Each entry holds two chords, one per bar, because Part sets rowsPerChord to Bar.
constexpr std::array<std::string_view, 4> ChorusChords = {"F G", "Em Am", "Dm G", "E E"};

// Ten eighths to a bar.
constexpr std::array<std::string_view, 4> VerseTune = {
    "A-5 ... C-6 ... E-6 ... D-6 C-6 ... B-5  A-5 ... ... ... F-5 ... A-5 ... C-6 ...",
    "G-5 ... ... E-5 G-5 ... C-6 ... ... ...  B-5 ... ... ... G-5 ... D-5 ... ^^^ ...",
    "F-5 ... A-5 ... D-6 ... C-6 ... A-5 ...  E-5 ... ... ... A-5 ... C-6 ... E-6 ...",
    "F-6 ... E-6 ... D-6 ... C-6 ... A-5 ...  G#5 ... ... ... B-5 ... E-6 ... ^^^ ...",
};
// Entry i goes with ChorusChords[i], so both arrays must keep the same length and order.
constexpr std::array<std::string_view, 4> ChorusTune = {
    "C-6 ... ... ... A-5 ... C-6 ... F-6 ...  D-6 ... ... ... B-5 ... G-5 ... B-5 ...",
    "E-6 ... ... ... B-5 ... G-5 ... E-5 ...  A-5 ... C-6 ... E-6 ... A-6 ... ... ...",
    "F-6 ... ... ... D-6 ... A-5 ... F-5 ...  G-5 ... B-5 ... D-6 ... G-6 ... ... ...",
    "G#6 ... ... ... E-6 ... B-5 ... G#5 ...  E-5 ... ... ... ... ... ^^^ ... ... ...",
};
// Each token here is one eighth, and the solo plays it over its own two-chord parts in ChipSong.
constexpr std::array<std::string_view, 2> SoloTune = {
    "A-5 C-6 E-6 A-6 E-6 C-6 A-5 C-6 E-6 A-6  F-6 C-6 A-5 F-5 A-5 C-6 F-6 A-6 F-6 C-6",
    "G-6 D-6 B-5 G-5 B-5 D-6 G-6 B-6 G-6 D-6  E-6 B-5 G#5 E-5 G#5 B-5 E-6 G#6 B-6 ^^^",
};

// Kicks fall on rows 0, 8 and 12 of each bar, so both bars repeat the same figure across the 40
// rows.
constexpr std::string_view Kicks = "k.......k...k.......k.......k...k.......";
constexpr std::string_view Noises = "....s.......s...s.......s.......s...s.s.";
// Ten symbols at step 2 fill 20 rows, exactly one chord, so the figure restarts cleanly on each
// bar.
constexpr std::string_view Counter = "O.5.3.5.O.";

// The whole band: kicks with hats, noise, bass, arpeggiated chords and the
// tune, with a counter-melody when one is given.
Section Part(std::string_view chords, std::string_view tune, std::string_view counter = "") {
  Section s;
  s.chords = chords;
  s.rowsPerChord = Bar;
  s.drums = Kicks;
  s.percussion = Noises;
  s.bass = "R.RO.R5.O.";
  s.harmony = Harmony::Arp;
  s.lead = tune;
  s.counter = counter;
  return s;
}

// Lays out every channel of one pattern from a Section. It reads only some fields: the lead
// vibrato is fixed at 0x44 here, and the echo is always 3 rows at volume 12.
void Write(Bars& bars, const Section& s) {
  const auto chords = notation::Progression(s.chords);
  const notation::Kit kicks = {{'k', Square, Note(3, 0), 48}};
  const notation::Kit noises = {{'s', NoiseSound, Note(5, 0), 60}, {'h', NoiseSound, Note(7, 0), 30},
                                {'o', NoiseSound, Note(6, 7), 40}};
  if (!s.drums.empty()) {
    arrange::Drums(bars, KickCh, s.drums, kicks);
    // The kick is a square that dives.
    for (int r = 0; r < Rows; ++r) {
      // Works on whatever Drums placed, so each kick becomes a pitch dive with PortaDown 0x40.
      if (bars.At(r, KickCh).note != NoNote) {
        bars.At(r, KickCh).effect = fx::PortaDown;
        bars.At(r, KickCh).param = 0x40;
        // The key off goes only onto an empty following row, so a kick on the next row is not
        // overwritten. The bound stops row 39 from writing past the pattern.
        if (r + 1 < Rows && bars.At(r + 1, KickCh).note == NoNote) bars.Line(KickCh, r + 1, 1, Voice{}, "^^^");
      }
    }
    // The hats come with the kicks.
    bars.Steps(HatCh, 0, 2, "hhohhhhohhhhohhhhohh", noises);
  }
  // Runs even when percussion is empty, which the intro relies on.
  arrange::Drums(bars, NoiseCh, s.percussion, noises);
  if (!s.bass.empty()) bars.Figure(BassCh, 0, s.bassStep, s.rowsPerChord, chords, 2, s.bass, Voice{Square, 0, 24});
  if (s.harmony == Harmony::Arp) {
    bars.ArpChords(ChordCh, 0, s.rowsPerChord, chords, 4, s.arpStrike, Voice{Square, 0, 16});
    // Five symbols at step 4 span 20 rows, one bar, alternating third and fifth on each beat under
    // the arpeggio.
    bars.Figure(Chord2Ch, 0, 4, s.rowsPerChord, chords, 4, "35353", Voice{Square, 0, 10});
  }
  if (!s.lead.empty()) {
    bars.Line(LeadCh, 0, s.leadStep, Voice{Square, 0, 40}, s.lead);
    arrange::VibratoOnHeld(bars, LeadCh, 0x44, 3);
    // Copies the lead three rows later at volume 12, only where the echo channel is still empty.
    bars.Echo(LeadCh, EchoCh, 3, 12);
  }
  if (!s.counter.empty()) bars.Figure(CounterCh, 0, 2, s.rowsPerChord, chords, 4, s.counter, Voice{Square, 0, 14});
}

}  // namespace

void ChipSong(Song& song) {
  song.title = "invitro chip";
  song.channels = 9;
  song.initialSpeed = 5;
  song.initialTempo = 150;
  song.globalVolume = 64;
  {
    using namespace synth;
    Instrument square = arrange::Held(synth::Chip("square", Wave::Square, 32, 0.5f), 64, 0, 1200);
    // Replaces the envelope that Held built. It drops from 64 to 48 and then 44, and sustainPoint
    // 2, the third point, holds it there while the note is held.
    square.volumeEnvelope.points = {{0, 64}, {4, 48}, {6, 44}};
    square.volumeEnvelope.sustainPoint = 2;
    song.instruments.push_back(square);
    song.instruments.push_back(arrange::Decaying(synth::ChipNoise("noise", 121), 64, 14));
  }
  arrange::PrepareForIt(song);
  song.trackNames = {"kick", "noise", "bass", "chord", "chord two", "lead", "lead echo", "counter", "hats"};
  arrange::Score score(song, Rows);
  auto play = [&](std::string name, const Section& s) {
    Bars bars = score.Play(std::move(name));
    Write(bars, s);
  };
  const std::array<std::string, 4> verse = {"verse 1", "verse 2", "verse 3", "verse 4"};
  const std::array<std::string, 4> chorus = {"chorus 1", "chorus 2", "chorus 3", "chorus 4"};
  const std::array<std::string, 2> solo = {"solo 1", "solo 2"};

  // The intro has chords, bass and arpeggios but no tune. Clearing drums skips the kick and hat
  // block in Write.
  Section intro = Part("Am F", "");
  intro.drums = intro.percussion = "";
  play("intro", intro);
  score.Replay({"intro"});
  // The chord and tune arrays are paired by index, so verse i takes VerseChords[i] and
  // VerseTune[i].
  for (std::size_t i = 0; i < verse.size(); ++i) play(verse[i], Part(VerseChords[i], VerseTune[i]));
  score.Replay(verse);
  for (std::size_t i = 0; i < chorus.size(); ++i) play(chorus[i], Part(ChorusChords[i], ChorusTune[i], Counter));
  // Break: arpeggios and noise only.
  Section breakPart = Part("Dm Am", "");
  // One kick per bar, on rows 0 and 20. Clearing bass leaves only arpeggios, the second chord
  // voice and noise.
  breakPart.drums = "k...................k...................";
  breakPart.percussion = "....s.........s.........s.........s.s.s";
  breakPart.bass = "";
  play("break", breakPart);
  score.Replay({"break"});
  play(solo[0], Part("Am F", SoloTune[0], Counter));
  play(solo[1], Part("G E", SoloTune[1], Counter));
  score.Replay(solo);
  score.Replay(chorus);
  score.Replay(verse);
  score.Replay({"chorus 1", "chorus 2", "chorus 3"});

  // The ending: the last chord struck, arpeggiated and fading out.
  {
    // Written by hand rather than through Write, so the kick dive and key off from Write are
    // repeated here.
    Bars bars = score.Play("ending");
    const notation::Kit kicks = {{'k', Square, Note(3, 0), 48}};
    bars.Steps(KickCh, 0, 1, "k", kicks);
    bars.At(0, KickCh).effect = fx::PortaDown;
    bars.At(0, KickCh).param = 0x40;
    bars.Line(KickCh, 1, 1, Voice{}, "^^^");
    bars.Line(NoiseCh, 0, 1, Voice{NoiseSound, 0, 40}, "C-5");
    bars.Line(BassCh, 0, 1, Voice{Square, 0, 24}, "A-2");
    const auto tonic = notation::Progression("Am");
    // rowsPerChord and strike both equal Rows, so the A minor root is struck once and arpeggiated
    // for the whole pattern.
    bars.ArpChords(ChordCh, 0, Rows, tonic, 4, 40, Voice{Square, 0, 18});
    bars.Line(LeadCh, 0, 1, Voice{Square, 0, 32}, "A-6");
    bars.Echo(LeadCh, EchoCh, 3, 12);
    // Slides down on every third row from row 4 over 35 rows, which ends at row 38, just before
    // the key offs on row 39.
    for (int ch : {BassCh, LeadCh, EchoCh}) bars.FadeOut(ch, 4, 35, 0x01, 3);
    // Lowers the chord volume one step every two rows: row 4 gives 18, row 6 gives 17, and row 39
    // gives 18 - 35/2 = 1. std::max keeps it from going below zero.
    for (int r = 4; r < Rows; ++r) bars.At(r, ChordCh).volume = std::max(0, 18 - (r - 4) / 2);
    for (int ch : {BassCh, ChordCh, LeadCh, EchoCh}) bars.Line(ch, 39, 1, Voice{}, "^^^");
  }
  score.Finish();

  arrange::ScaleVolumes(song, 0.58);  // peaks near -2 dBFS at the intro's master volume
}

}  // namespace invitro::tools::songs
