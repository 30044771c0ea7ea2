// A slow ballad in C major: electric piano, a soft pulse lead, strings in
// the bridge, and a closing chord that slows down and fades.
#include "songs.h"

namespace invitro::tools::songs {
namespace {

using arrange::Harmony;
using arrange::Section;
using notation::Bars;
using notation::Voice;

enum : int { Kick = 1, Snare, Hat, SoftBass, Piano, Strings, Flute, Crash };
constexpr std::uint8_t DrumNote = Note(5, 0);

constexpr std::string_view VerseChords = "C G Am F";
constexpr std::string_view ChorusChords = "F G Em Am";
constexpr std::string_view BridgeChords = "Dm Em F G";
constexpr std::string_view EndChords = "F G C C";

constexpr std::string_view PianoFigure = "R.5.O.3.5.O.3.5.";
constexpr std::string_view Beat = "k.......s.......k.....k.s.......";
constexpr std::string_view BeatHats = "k.h.h.h.s.h.h.h.k.h.h.k.s.h.h.h.";

constexpr std::string_view Verse =
    "E-5 ... D-5 C-5 D-5 ... ... ...  D-5 ... B-4 G-4 B-4 ... ... ...  "
    "C-5 ... E-5 A-5 G-5 ... E-5 ...  F-5 ... E-5 D-5 C-5 ... ^^^ ...";
constexpr std::string_view Chorus =
    "A-5 ... ... G-5 F-5 ... C-5 ...  B-4 ... D-5 G-5 ... ... ... ...  "
    "G-5 ... ... F-5 E-5 ... B-4 ...  C-5 ... E-5 A-5 ... ... ^^^ ...";
constexpr std::string_view BridgeStrings =
    "F-5 ... ... ... A-5 ... ... ...  G-5 ... ... ... B-5 ... ... ...  "
    "A-5 ... ... ... C-6 ... ... ...  B-5 ... ... ... D-6 ... ^^^ ...";
constexpr std::string_view IntroHint =
    "... ... ... ... ... ... ... ...  ... ... ... ... ... ... ... ...  "
    "... ... ... ... ... ... ... ...  F-5 ... E-5 D-5 C-5 ... ^^^ ...";
constexpr std::string_view Ending =
    "A-5 ... ... G-5 F-5 ... C-5 ...  D-5 ... ... ... B-4 ... ... ...  "
    "C-5 ... ... ... ... ... ... ...  ... ... ... ... ... ... ^^^ ...";

arrange::Band BalladBand() {
  arrange::Band band;
  band.kit = {{'k', Kick, DrumNote, 50}, {'s', Snare, DrumNote, 30}, {'h', Hat, DrumNote, 12},
              {'x', Crash, DrumNote, 30}};
  band.bass = Voice{SoftBass, 0, 34};
  band.bassOctave = 3;
  band.harmony = Voice{Piano, 0, 36};
  band.harmonyOctave = 4;
  band.lead = Voice{Flute, -12, 40};  // lead samples sound an octave up
  return band;
}

Section Part(std::string_view chords, std::string_view lead, std::string_view drums) {
  Section s;
  s.chords = chords;
  s.drums = drums;
  s.bass = "R.......R...5...";
  s.bassStep = 1;
  s.harmony = Harmony::Figure;
  s.harmonyFigure = PianoFigure;
  s.harmonyStep = 1;
  s.lead = lead;
  s.vibrato = 0x33;
  return s;
}

}  // namespace

void BalladSong(Song& song) {
  song.title = "invitro ballad";
  song.restartPosition = 127;
  {
    using namespace synth;
    song.instruments.push_back(arrange::Make(synth::Kick("soft kick", KickSettings{120, 45, 0.06f, 0.45f, 0.1f, 1.1f}, 31), 64));
    song.instruments.push_back(arrange::Make(synth::Snare("brush", SnareSettings{180, 0.2f, 0.35f, 9, 0.3f}, 32), 64));
    song.instruments.push_back(arrange::Make(synth::Hat("hat", false, 33), 64));
    song.instruments.push_back(arrange::Make(synth::Bass("round bass", Wave::Sine, 64, 0.2f), 64));
    song.instruments.push_back(arrange::Make(synth::Bell("electric piano", 32, 1.0f, 1.3f, 1.6f), 64));
    song.instruments.push_back(arrange::Make(synth::Pad("strings", 16, 256, 5, 0.45f), 40));
    song.instruments.push_back(arrange::Make(synth::PwmLead("soft pulse", 16, 256, 0.3f), 40));
    song.instruments.push_back(arrange::Make(synth::Crash("cymbal", 34), 64));
  }
  const arrange::Band band = BalladBand();
  song.patterns.assign(6, Pattern(64, 4));
  auto fill = [&](int pattern, const Section& s) {
    Bars bars(song.patterns[static_cast<std::size_t>(pattern)], song.format);
    arrange::Fill(bars, band, s);
    return bars;
  };

  Section intro = Part(VerseChords, IntroHint, "");
  intro.bass = "";
  Bars introBars = fill(0, intro);
  arrange::SetSpeedAndTempo(introBars, 6, 76);

  fill(1, Part(VerseChords, Verse, Beat));
  fill(2, Part(ChorusChords, Chorus, BeatHats));

  Section bridge = Part(BridgeChords, BridgeStrings, Beat);
  Bars bridgeBars = fill(3, bridge);
  for (int r = 0; r < 64; ++r) {
    Cell& cell = bridgeBars.At(r, 3);
    if (cell.note != NoNote && cell.note != KeyOff) cell.instrument = Strings;
  }

  Section big = Part(ChorusChords, Chorus, BeatHats);
  big.drums = "x.h.h.h.s.h.h.h.k.h.h.k.s.h.h.h.k.h.h.h.s.h.h.h.k.h.h.k.s.h.h.h.";
  big.lead =
      "A-5 ... ... G-5 F-5 ... C-5 ...  B-4 ... D-5 G-5 ... ... ... ...  "
      "G-5 ... ... F-5 E-5 ... B-4 ...  C-5 ... E-5 A-5 ... ... B-5 C-6";
  fill(4, big);

  // The ending slows down over the last chord and fades.
  Section end = Part(EndChords, Ending, "k.......s.......k.......s.......x...............................");
  end.bass = "R.......R.......";
  Bars endBars = fill(5, end);
  for (int r = 40; r < 64; ++r) endBars.At(r, 2) = Cell{};
  endBars.Line(2, 32, 2, Voice{Piano, 0, 36}, "C-3 G-3 C-4 E-4 G-4 C-5");
  endBars.Effect(36, 0, fx::SetSpeedTempo, 66);
  endBars.Effect(44, 0, fx::SetSpeedTempo, 56);
  endBars.Effect(52, 0, fx::SetSpeedTempo, 46);
  endBars.FadeOut(3, 46, 16, 0x01, 2);
  endBars.FadeOut(1, 46, 16, 0x01, 2);

  song.orders = {0, 1, 2, 1, 3, 2, 4, 5};
  arrange::ScaleVolumes(song, 0.95);  // peaks near -2 dBFS at the intro's master volume
}

}  // namespace invitro::tools::songs
