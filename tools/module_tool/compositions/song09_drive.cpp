// Italo disco in E minor: octave bass in sixteenths, claps on two and four,
// a bright arpeggio and a singing pulse lead, tom fills. Two-bar patterns;
// after four bars of intro the song loops from order 4.
#include "songs.h"

#include <array>

namespace invitro::tools::songs {
namespace {

using arrange::Harmony;
using arrange::Section;
using notation::Bars;
using notation::Voice;

enum : int { Kick = 1, Clap, Hat, OpenHat, Tom, Crash, Bass, ArpSound, Lead, Strings, Bells };
constexpr std::uint8_t DrumNote = Note(5, 0);

constexpr std::array<std::string_view, 4> Verse = {"Em C", "D Bm", "Em C", "Am B7"};
constexpr std::array<std::string_view, 4> Chorus = {"C D", "Em Em", "C D", "B7 B7"};

constexpr std::array<std::string_view, 4> VerseTune = {
    "B-5 ... ... B-5 A-5 G-5 ... E-5  E-5 ... G-5 ... ... ... ... ...",
    "F#5 ... ... F#5 E-5 D-5 ... A-5  F#5 ... ... ... ... ... ^^^ ...",
    "B-5 ... ... B-5 A-5 G-5 ... E-5  G-5 ... C-6 ... B-5 ... A-5 ...",
    "C-6 ... ... B-5 A-5 ... E-5 ...  D#5 ... F#5 ... B-5 ... ^^^ ...",
};
constexpr std::array<std::string_view, 4> VerseTune2 = {
    "E-6 ... ... D-6 B-5 ... G-5 ...  E-5 ... G-5 ... B-5 ... C-6 ...",
    "D-6 ... ... C-6 A-5 ... F#5 ...  D-5 ... F#5 ... B-5 ... ... ...",
    "E-6 ... ... D-6 B-5 ... G-5 ...  G-5 ... C-6 ... E-6 ... D-6 ...",
    "C-6 ... B-5 ... A-5 ... E-5 ...  F#5 ... A-5 ... B-5 ... ^^^ ...",
};
constexpr std::array<std::string_view, 4> ChorusTune = {
    "G-5 ... ... G-5 E-5 ... C-6 ...  A-5 ... ... F#5 ... ... D-6 ...",
    "B-5 ... ... ... G-5 ... E-5 ...  B-5 ... A-5 ... G-5 ... F#5 ...",
    "G-5 ... ... G-5 E-5 ... C-6 ...  A-5 ... ... F#5 ... ... D-6 ...",
    "D#6 ... ... ... B-5 ... ... ...  F#5 ... A-5 ... B-5 ... ^^^ ...",
};
constexpr std::array<std::string_view, 4> SoloTune = {
    "E-6 B-5 G-5 E-5 G-5 B-5 E-6 G-6  E-6 ... ... ... C-6 ... ... ...",
    "D-6 A-5 F#5 D-5 F#5 A-5 D-6 F#6  D-6 ... ... ... B-5 ... ... ...",
    "E-6 B-5 G-5 E-5 G-5 B-5 E-6 G-6  G-6 ... E-6 ... C-6 ... E-6 ...",
    "E-6 C-6 A-5 E-5 D#5 F#5 A-5 B-5  D#6 ... ... ... B-5 ... ^^^ ...",
};

arrange::Band DriveBand() {
  arrange::Band band;
  band.kit = {{'k', Kick, DrumNote, 60}, {'c', Clap, DrumNote, 44}, {'h', Hat, DrumNote, 20},
              {'o', OpenHat, DrumNote, 24}, {'t', Tom, DrumNote, 40}, {'T', Tom, Note(5, 5), 40},
              {'y', Tom, Note(5, 9), 40},  {'x', Crash, DrumNote, 40}};
  band.bass = Voice{Bass, 0, 36};
  band.bassOctave = 3;
  band.harmony = Voice{ArpSound, 0, 30};
  band.harmonyOctave = 4;
  band.lead = Voice{Lead, -12, 46};  // lead samples sound an octave up
  return band;
}

constexpr std::string_view Disco = "k.h.c.hok.h.c.ho";
constexpr std::string_view DiscoFill = "k.h.c.hok.h.c.hok.h.c.hok.yyTTtt";
constexpr std::string_view DiscoCrash = "x.h.c.hok.h.c.hok.h.c.hok.h.c.ho";
constexpr std::string_view OctaveBass = "RORORORORORORORO";
constexpr std::string_view ArpUp = "R35OR35OR35OR35O";
constexpr std::string_view ArpDown = "O53RO53RO53RO53R";

}  // namespace

void DriveSong(Song& song) {
  song.title = "invitro drive";
  song.restartPosition = 127;
  {
    using namespace synth;
    song.instruments.push_back(arrange::Make(synth::Kick("kick", KickSettings{170, 50, 0.04f, 0.3f, 0.3f, 1.8f}, 101), 64));
    song.instruments.push_back(arrange::Make(synth::Clap("clap", 102), 64));
    song.instruments.push_back(arrange::Make(synth::Hat("hat", false, 103), 64));
    song.instruments.push_back(arrange::Make(synth::Hat("open hat", true, 104), 64));
    song.instruments.push_back(arrange::Make(synth::Tom("syndrum", 140, 105), 64));
    song.instruments.push_back(arrange::Make(synth::Crash("crash", 106), 64));
    song.instruments.push_back(arrange::Make(synth::Bass("octave bass", Wave::Saw, 64, 0.5f), 64));
    song.instruments.push_back(arrange::Make(synth::Pluck("arp", 32, 0.25f, 1.0f, 107), 64));
    song.instruments.push_back(arrange::Make(synth::PwmLead("lead", 16, 256, 0.9f), 64));
    song.instruments.push_back(arrange::Make(synth::Pad("strings", 16, 256, 5, 0.6f), 64));
    song.instruments.push_back(arrange::Make(synth::Bell("bells", 16, 4.0f, 1.5f, 1.0f), 64));
  }
  const arrange::Band band = DriveBand();
  song.patterns.assign(32, Pattern(64, 4));

  struct Part {
    std::string_view chords{};
    std::string_view tune{};
    std::string_view drums{};
    std::string_view bass = OctaveBass;
    std::string_view arp = ArpUp;
    int leadInstrument = Lead;
  };
  auto write = [&](int pattern, const Part& p) {
    Bars bars(song.patterns[static_cast<std::size_t>(pattern)], song.format);
    arrange::Band b = band;
    b.lead.instrument = p.leadInstrument;
    Section s;
    s.chords = p.chords;
    s.drums = p.drums;
    s.bass = p.bass;
    s.bassStep = 1;
    s.harmony = p.arp.empty() ? Harmony::None : Harmony::Figure;
    s.harmonyFigure = p.arp;
    s.harmonyStep = 1;
    s.lead = p.tune;
    s.vibrato = 0x35;
    s.echoDelay = 3;
    s.echoVolume = 14;
    arrange::Fill(bars, b, s);
    arrange::EndAfter(bars, 32);
    return bars;
  };
  auto section = [&](int first, const std::array<std::string_view, 4>& chords,
                     const std::array<std::string_view, 4>* tune, Part base, std::string_view lastDrums) {
    for (int i = 0; i < 4; ++i) {
      Part p = base;
      p.chords = chords[static_cast<std::size_t>(i)];
      if (tune != nullptr) p.tune = (*tune)[static_cast<std::size_t>(i)];
      if (i == 3 && !lastDrums.empty()) p.drums = lastDrums;
      write(first + i, p);
    }
  };

  // Intro (played once): bass and arp, then the beat.
  section(0, Verse, nullptr, Part{.drums = "k...k...k...k...", .arp = ArpUp}, DiscoFill);
  {
    Bars first(song.patterns[0], song.format);
    arrange::SetSpeedAndTempo(first, 6, 120);
  }
  section(4, Verse, &VerseTune, Part{.drums = DiscoCrash}, DiscoFill);
  section(8, Verse, &VerseTune2, Part{.drums = Disco, .arp = ArpDown}, DiscoFill);
  section(12, Chorus, &ChorusTune, Part{.drums = DiscoCrash}, DiscoFill);
  // Break: strings and bells over the bass, no beat.
  section(16, Verse, &ChorusTune, Part{.drums = "", .bass = "R.......R.......", .arp = "", .leadInstrument = Bells},
          "k...k...k...k...k.k.k.k.yyTTtttt");
  for (int p = 16; p < 20; ++p) {
    Bars bars(song.patterns[static_cast<std::size_t>(p)], song.format);
    const auto chords = notation::Progression(Verse[static_cast<std::size_t>(p - 16)]);
    bars.ArpChords(2, 0, 16, chords, 4, 16, Voice{Strings, -12, -1});
  }
  section(20, Verse, &SoloTune, Part{.drums = DiscoCrash, .arp = ArpDown}, DiscoFill);
  section(24, Chorus, &ChorusTune, Part{.drums = Disco, .arp = ArpDown}, DiscoFill);
  section(28, Verse, &VerseTune, Part{.drums = Disco, .leadInstrument = Bells}, DiscoFill);
  {
    // The last pattern jumps back to the verse instead of breaking.
    Bars last(song.patterns[31], song.format);
    for (int c = 0; c < 4; ++c) {
      Cell& cell = last.At(31, c);
      if (cell.effect == fx::PatternBreak) cell = Cell{};
    }
    last.Effect(31, 0, fx::PositionJump, 4);
  }

  song.orders = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 4,  5,  6,  7,
                 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
  arrange::ScaleVolumes(song, 0.80);  // peaks near -2 dBFS at the intro's master volume
}

}  // namespace invitro::tools::songs
