// A long synth-pop epic in C minor that lifts to D minor for its last
// choruses: intro, verses, pre-choruses and choruses, a bell break, a solo,
// a bridge, and an outro that ends on a held chord. Two-bar patterns.
#include "songs.h"

#include <algorithm>
#include <array>
#include <vector>

namespace invitro::tools::songs {
namespace {

using arrange::Harmony;
using arrange::Section;
using notation::Bars;
using notation::Voice;

enum : int { Kick = 1, Snare, Clap, Hat, OpenHat, Crash, Bass, Arp, Lead, Strings, Bells, Tom };
constexpr std::uint8_t DrumNote = Note(5, 0);

// Eight-bar chord cycles, two chords (two bars) per pattern.
constexpr std::array<std::string_view, 4> VerseChords = {"Cm Ab", "Eb Bb", "Cm Ab", "Fm G"};
constexpr std::array<std::string_view, 2> PreChords = {"Fm Gm", "Ab Bb"};
constexpr std::array<std::string_view, 4> ChorusChords = {"Ab Bb", "Gm Cm", "Ab Bb", "G G"};
constexpr std::array<std::string_view, 4> BreakChords = {"Ab Eb", "Bb Cm", "Ab Eb", "Fm G"};
constexpr std::array<std::string_view, 4> BridgeChords = {"Eb Bb", "Cm Gm", "Ab Eb", "Bb Bb"};

// Melodies: one string per pattern, sixteen eighths (two bars).
constexpr std::array<std::string_view, 4> VerseTune = {
    "G-5 ... G-5 ... G-5 F-5 D#5 ...  C-5 ... ... ... D#5 ... ... ...",
    "D#5 ... D#5 ... F-5 G-5 ... ...  F-5 ... D-5 ... A#4 ... ... ...",
    "G-5 ... G-5 ... A#5 G-5 F-5 ...  D#5 ... C-5 ... C-5 ... D#5 ...",
    "F-5 ... ... D#5 F-5 ... G#5 ...  G-5 ... ... ... D-5 ... ^^^ ...",
};
constexpr std::array<std::string_view, 2> PreTune = {
    "C-5 ... D#5 ... F-5 ... G#5 ...  A#4 ... D-5 ... F-5 ... A#5 ...",
    "C-6 ... ... A#5 G#5 ... G-5 ...  F-5 ... G-5 ... A#5 ... D-6 ...",
};
constexpr std::array<std::string_view, 4> ChorusTune = {
    "D#6 ... ... ... C-6 ... G#5 ...  D-6 ... ... ... A#5 ... F-5 ...",
    "G-5 ... A#5 ... D-6 ... D#6 ...  C-6 ... ... ... ... ... G-5 ...",
    "D#6 ... ... ... C-6 ... G#5 ...  F-6 ... ... ... D-6 ... A#5 ...",
    "B-5 ... ... ... D-6 ... ... ...  G-6 ... ... ... F-6 ... D-6 B-5",
};
constexpr std::array<std::string_view, 4> BreakTune = {
    "C-5 D#5 G#5 C-6 G#5 D#5 C-5 D#5  D#5 G-5 A#5 D#6 A#5 G-5 D#5 G-5",
    "D-5 F-5 A#5 D-6 A#5 F-5 D-5 F-5  D#5 G-5 C-6 D#6 C-6 G-5 D#5 G-5",
    "C-5 D#5 G#5 C-6 G#5 D#5 C-5 D#5  D#5 G-5 A#5 D#6 A#5 G-5 D#5 G-5",
    "C-5 F-5 G#5 C-6 G#5 F-5 C-5 F-5  D-5 G-5 B-5 D-6 B-5 G-5 D-5 B-4",
};
constexpr std::array<std::string_view, 4> SoloTune = {
    "C-6 ... A#5 G#5 G-5 ... D#5 ...  G-5 ... ... A#5 ... C-6 D-6 D#6",
    "D-6 ... C-6 A#5 ... F-5 ... D-5  F-5 ... ... ... A#5 ... ... ...",
    "G-5 ... C-6 ... D#6 ... G-6 ...  F-6 ... D#6 ... C-6 ... G#5 ...",
    "F-6 ... D#6 ... D-6 ... C-6 ...  B-5 ... G-5 ... D-5 ... ^^^ ...",
};
constexpr std::array<std::string_view, 4> BridgeTune = {
    "A#5 ... ... ... G-5 ... ... ...  F-5 ... ... ... D-5 ... ... ...",
    "D#5 ... ... ... G-5 ... ... ...  A#5 ... ... ... D-6 ... ... ...",
    "C-6 ... ... ... D#6 ... ... ...  A#5 ... ... ... G-5 ... ... ...",
    "F-5 ... ... ... ... ... ... ...  A#5 ... ... ... ... ... ^^^ ...",
};

arrange::Band EpicBand() {
  arrange::Band band;
  band.kit = {{'k', Kick, DrumNote, 60},   {'s', Snare, DrumNote, 46}, {'c', Clap, DrumNote, 40},
              {'h', Hat, DrumNote, 20},    {'o', OpenHat, DrumNote, 24}, {'x', Crash, DrumNote, 40},
              {'t', Tom, DrumNote, 40},    {'T', Tom, Note(5, 5), 40},   {'g', Snare, DrumNote, 16}};
  band.bass = Voice{Bass, 0, 40};
  band.bassOctave = 3;
  band.harmony = Voice{Arp, -12, 24};  // the arp sample sounds an octave up
  band.harmonyOctave = 4;
  band.lead = Voice{Lead, -12, 38};  // lead samples sound an octave up
  return band;
}

constexpr std::string_view PopBeat = "k.h.s.h.k.hks.ho";
constexpr std::string_view DriveBeat = "k.hhs.hhk.hhs.hok.hhs.hhk.hks.hT";
constexpr std::string_view FillBeat = "k.hhs.hhk.hhs.hok.s.s.ssTTttssss";
constexpr std::string_view CrashBeat = "x.h.s.h.k.hks.hok.h.s.h.k.hks.ho";

struct Part {
  std::string_view chords{};
  std::string_view tune{};
  std::string_view drums{};
  std::string_view bass = "RRORRORO";
  Harmony harmony = Harmony::Figure;
  std::string_view figure = "R35O53R35O53R35O";
  int transpose = 0;       // the whole part (key change)
  int leadInstrument = Lead;
  int echo = 0;
};

}  // namespace

void EpicSong(Song& song) {
  song.title = "invitro epic";
  song.restartPosition = 127;
  {
    using namespace synth;
    song.instruments.push_back(arrange::Make(synth::Kick("kick", KickSettings{190, 48, 0.04f, 0.35f, 0.35f, 2.0f}, 91), 64));
    song.instruments.push_back(arrange::Make(synth::Snare("snare", SnareSettings{190, 0.4f, 0.3f, 12, 0.7f}, 92), 64));
    song.instruments.push_back(arrange::Make(synth::Clap("clap", 93), 64));
    song.instruments.push_back(arrange::Make(synth::Hat("hat", false, 94), 64));
    song.instruments.push_back(arrange::Make(synth::Hat("open hat", true, 95), 64));
    song.instruments.push_back(arrange::Make(synth::Crash("crash", 96), 64));
    song.instruments.push_back(arrange::Make(synth::Bass("bass", Wave::Saw, 64, 0.45f), 64));
    song.instruments.push_back(arrange::Make(synth::Pluck("arp", 16, 0.3f, 1.2f, 97), 64));
    song.instruments.push_back(arrange::Make(synth::PwmLead("lead", 16, 256, 0.75f), 64));
    song.instruments.push_back(arrange::Make(synth::Pad("strings", 16, 256, 5, 0.55f), 64));
    song.instruments.push_back(arrange::Make(synth::Bell("bells", 16, 3.0f, 1.8f, 1.0f), 64));
    song.instruments.push_back(arrange::Make(synth::Tom("tom", 110, 98), 64));
  }
  const arrange::Band band = EpicBand();
  song.patterns.assign(64, Pattern(64, 4));

  auto write = [&](int pattern, const Part& p) {
    Bars bars(song.patterns[static_cast<std::size_t>(pattern)], song.format);
    arrange::Band b = band;
    b.bass.transpose = band.bass.transpose + p.transpose;
    b.harmony.transpose = band.harmony.transpose + p.transpose;
    b.lead.transpose = band.lead.transpose + p.transpose;
    b.lead.instrument = p.leadInstrument;
    Section s;
    s.chords = p.chords;
    s.drums = p.drums;
    s.bass = p.bass;
    s.bassStep = 2;
    s.harmony = p.harmony;
    s.harmonyFigure = p.figure;
    s.harmonyStep = 1;
    s.lead = p.tune;
    s.vibrato = 0x34;
    s.echoDelay = p.echo;
    s.echoVolume = 14;
    arrange::Fill(bars, b, s);
    arrange::EndAfter(bars, 32);
    return bars;
  };

  std::vector<int> orders;
  int next = 0;
  auto section = [&](auto chords, auto tunes, Part base, std::string_view lastDrums) {
    std::vector<int> made;
    for (std::size_t i = 0; i < chords.size(); ++i) {
      Part p = base;
      p.chords = chords[i];
      if (!tunes.empty()) p.tune = tunes[i];
      if (i + 1 == chords.size() && !lastDrums.empty()) p.drums = lastDrums;
      write(next, p);
      made.push_back(next++);
    }
    orders.insert(orders.end(), made.begin(), made.end());
    return made;
  };
  const std::array<std::string_view, 4> none{"", "", "", ""};

  // Intro: strings and arp, then drums.
  Part intro{.chords = "", .tune = "", .drums = "", .bass = ""};
  auto introMade = section(VerseChords, none, intro, "................k.k.s.s.sssssss");
  Bars first(song.patterns[0], song.format);
  arrange::SetSpeedAndTempo(first, 6, 128);
  for (int p = 0; p < 4; ++p) {
    Bars bars(song.patterns[static_cast<std::size_t>(p)], song.format);
    bars.Line(3, 0, 16, Voice{Strings, -12, 30}, p % 2 == 0 ? "G-5 G#5" : "G-5 F-5");
  }
  auto verse1 = section(VerseChords, VerseTune, Part{.drums = PopBeat, .harmony = Harmony::None, .echo = 3}, FillBeat);
  auto pre1 = section(PreChords, PreTune, Part{.drums = DriveBeat}, FillBeat);
  auto chorus1 = section(ChorusChords, ChorusTune, Part{.drums = CrashBeat}, FillBeat);
  orders.insert(orders.end(), chorus1.begin(), chorus1.end());
  section(VerseChords, VerseTune, Part{.drums = DriveBeat, .figure = "R.5.O.5.R.5.O.3."}, FillBeat);
  section(PreChords, PreTune, Part{.drums = DriveBeat, .figure = "RRRRRRRR55555555"}, FillBeat);
  auto chorus2 = section(ChorusChords, ChorusTune,
                         Part{.drums = CrashBeat, .figure = "O53R35O5O53R35O5"}, FillBeat);
  orders.insert(orders.end(), chorus2.begin(), chorus2.end());
  // Break: bells over strings, no drums.
  auto breakMade = section(BreakChords, BreakTune,
                           Part{.drums = "", .bass = "R.......", .harmony = Harmony::Pad, .leadInstrument = Bells}, "");
  for (int p : breakMade) {
    Bars bars(song.patterns[static_cast<std::size_t>(p)], song.format);
    bars.At(0, 2).instrument = Strings;
    bars.At(16, 2).instrument = Strings;
  }
  orders.insert(orders.end(), introMade.begin() + 2, introMade.end());
  auto build = section(PreChords, PreTune, Part{.drums = "k...k...k...k...k.k.k.k.s.s.ssss", .leadInstrument = Strings},
                      "s.s.s.s.ssssssssssssssssssssssss");
  orders.insert(orders.end() - 1, build.front());
  auto solo = section(VerseChords, SoloTune, Part{.drums = DriveBeat}, FillBeat);
  orders.insert(orders.end(), solo.begin(), solo.end());
  section(ChorusChords, ChorusTune, Part{.drums = CrashBeat, .leadInstrument = Lead}, FillBeat);
  section(VerseChords, VerseTune, Part{.drums = PopBeat, .harmony = Harmony::None, .leadInstrument = Bells, .echo = 3},
          FillBeat);
  section(BridgeChords, BridgeTune, Part{.drums = DriveBeat, .harmony = Harmony::None, .leadInstrument = Strings, .echo = 4},
          FillBeat);
  section(PreChords, PreTune, Part{.drums = DriveBeat, .transpose = 0}, "k.k.s.s.sssssssssssssssssssTTtt");
  // Up a whole tone for the last choruses.
  section(ChorusChords, ChorusTune, Part{.drums = CrashBeat, .transpose = 2}, FillBeat);
  section(ChorusChords, ChorusTune, Part{.drums = CrashBeat, .figure = "O53R35O5O53R35O5", .transpose = 2}, FillBeat);
  section(ChorusChords, ChorusTune,
          Part{.drums = DriveBeat, .harmony = Harmony::Arp, .transpose = 2, .leadInstrument = Strings}, FillBeat);
  // Outro: the verse tune on bells in the new key, fading to a held D minor.
  auto outro = section(VerseChords, VerseTune, Part{.drums = PopBeat, .transpose = 2, .leadInstrument = Bells}, "");
  orders.insert(orders.end(), outro.begin(), outro.begin() + 2);
  {
    Bars bars(song.patterns[static_cast<std::size_t>(outro.back())], song.format);
    for (int r = 16; r < 32; ++r) {
      for (int c = 0; c < 4; ++c) bars.At(r, c) = Cell{};
    }
    bars.Steps(0, 16, 1, "x", band.kit);
    bars.Line(1, 16, 16, Voice{Bass, 0, 50}, "D-3");
    bars.Line(2, 16, 16, Voice{Strings, -12, 40}, "D-5:035");
    for (int r = 17; r < 32; ++r) bars.Effect(r, 2, fx::Arpeggio, 0x35);
    bars.Line(3, 16, 16, Voice{Bells, -12, 40}, "A-5");
    bars.FadeOut(1, 18, 14, 0x01, 2);
    bars.FadeOut(3, 18, 14, 0x01, 2);
    arrange::EndAfter(bars, 32);
  }
  // The outro's last pattern ends the song.
  if (orders.back() != outro.back()) {
    auto it = std::find(orders.begin(), orders.end(), outro.back());
    orders.erase(it);
    orders.push_back(outro.back());
  }
  song.orders = orders;
  arrange::ScaleVolumes(song, 0.87);  // peaks near -2 dBFS at the intro's master volume
}

}  // namespace invitro::tools::songs
