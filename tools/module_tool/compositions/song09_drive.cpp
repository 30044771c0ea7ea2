// Italo disco in E minor: octave bass in sixteenths, claps on two and four,
// a bright arpeggio and a singing pulse lead, tom fills. Two-bar patterns;
// after four bars of intro the song loops from order 4.
#include "song_functions.h"

#include <array>
#include <string>
#include <vector>

namespace invitro::tools::songs {
namespace {

using arrange::Harmony;
using arrange::Section;
using notation::Bars;
using notation::Voice;

// The values follow DriveSong's push order counting from 1, with the kick first and the bells
// eleventh; Tom is the "syndrum" instrument.
enum : int { Kick = 1, Clap, Hat, OpenHat, Tom, Crash, Bass, ArpSound, Lead, Strings, Bells };
constexpr std::uint8_t DrumNote = Note(5, 0);

// Four patterns of two chords each; section indexes them with i from 0 to 3.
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

// 't', 'T' and 'y' play one tom at three notes, which DiscoFill uses in its last symbols.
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
// ArpUp and ArpDown hold the same symbols in opposite order.
constexpr std::string_view ArpUp = "R35OR35OR35OR35O";
constexpr std::string_view ArpDown = "O53RO53RO53RO53R";

// The drive's usual section: sixteenth bass, the arp playing `arp` (none
// when empty), the lead with vibrato and an echo three rows later.
Section DriveSection(std::string_view drums, std::string_view arp = ArpUp) {
  Section s;
  s.drums = drums;
  s.bass = OctaveBass;
  s.bassStep = 1;
  s.harmony = arp.empty() ? Harmony::None : Harmony::Figure;
  s.harmonyFigure = arp;
  s.harmonyStep = 1;
  s.vibrato = 0x35;
  s.echoDelay = 3;
  s.echoVolume = 14;
  return s;
}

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
  song.trackNames = {"drums", "octave bass", "arp", "lead"};
  arrange::Score score(song, 64);

  // Plays a section of four two-chord patterns, the last with `lastDrums`
  // when given, and returns the names of its patterns.
  auto section = [&](std::string_view name, const std::array<std::string_view, 4>& chords,
                     const std::array<std::string_view, 4>* tune, Section base, std::string_view lastDrums) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < chords.size(); ++i) {
      Section s = base;
      s.chords = chords[i];
      if (tune != nullptr) s.lead = (*tune)[i];
      if (i == 3 && !lastDrums.empty()) s.drums = lastDrums;
      names.push_back(std::string(name) + " " + std::to_string(i + 1));
      Bars bars = score.Play(names.back());
      arrange::Fill(bars, band, s);
      arrange::EndAfter(bars, 32);
    }
    return names;
  };

  // Intro (played once): bass and arp, then the beat.
  const auto intro = section("intro", Verse, nullptr, DriveSection("k...k...k...k..."), DiscoFill);
  // The first intro pattern is reopened to set speed and tempo.
  Bars first = score.Reopen(intro[0]);
  arrange::SetSpeedAndTempo(first, 6, 120);
  // The verse names are kept for the Replay and as the target of the closing jump.
  const auto verse = section("verse", Verse, &VerseTune, DriveSection(DiscoCrash), DiscoFill);
  // Played once, so its names are discarded.
  section("verse two", Verse, &VerseTune2, DriveSection(Disco, ArpDown), DiscoFill);
  const auto chorus = section("chorus", Chorus, &ChorusTune, DriveSection(DiscoCrash), DiscoFill);
  score.Replay(verse);
  score.Replay(chorus);
  // Break: strings and bells over the bass, no beat.
  Section strings = DriveSection("", "");
  strings.bass = "R.......R.......";
  strings.leadInstrument = Bells;
  // ChorusTune runs over the verse chords on bells. Only the fourth pattern has a beat: the kick
  // and tom build.
  const auto breakNames = section("break", Verse, &ChorusTune, strings, "k...k...k...k...k.k.k.k.yyTTtttt");
  // Fill wrote nothing on the harmony channel (Harmony::None), so strings chords go there.
  // Verse[p] gives each break pattern the same chords its Fill used.
  for (std::size_t p = 0; p < breakNames.size(); ++p) {
    Bars bars = score.Reopen(breakNames[p]);
    bars.ArpChords(band.harmonyChannel, 0, 16, notation::Progression(Verse[p]), 4, 16, Voice{Strings, -12, -1});
  }
  section("solo", Verse, &SoloTune, DriveSection(DiscoCrash, ArpDown), DiscoFill);
  section("chorus two", Chorus, &ChorusTune, DriveSection(Disco, ArpDown), DiscoFill);
  Section bells = DriveSection(Disco);
  bells.leadInstrument = Bells;
  // The names are kept so the last pattern can be reopened.
  const auto last = section("verse bells", Verse, &VerseTune, bells, DiscoFill);
  {
    // The last pattern jumps back to the verse instead of breaking.
    Bars bars = score.Reopen(last.back());
    // Any channel whose row-31 cell holds a pattern break has that whole cell reset, note
    // included, so the jump below alone decides where the song goes next.
    for (int c = 0; c < song.channels; ++c) {
      Cell& cell = bars.At(31, c);
      if (cell.effect == fx::PatternBreak) cell = Cell{};
    }
    // The four intro patterns come first in the order, so the verse's first playing sits at order
    // 4 when counting from 0. The order number is cast to one byte.
    bars.Effect(31, band.drumChannel, fx::PositionJump, static_cast<std::uint8_t>(score.OrderOf(verse[0])));
  }
  score.Finish();
  arrange::ScaleVolumes(song, 0.80);  // peaks near -2 dBFS at the intro's master volume
}

}  // namespace invitro::tools::songs
