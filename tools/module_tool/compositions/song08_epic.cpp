// A long synth-pop epic in C minor that lifts to D minor for its last
// choruses: intro, verses, pre-choruses and choruses, a bell break, a solo,
// a bridge, and an outro that ends on a held chord. Two-bar patterns.
#include "song_functions.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace invitro::tools::songs {
namespace {

using arrange::Harmony;
using arrange::Section;
using notation::Bars;
using notation::Voice;

// The values follow EpicSong's push order counting from 1, with the kick first and the tom
// twelfth, so the two lists change together.
enum : int { Kick = 1, Snare, Clap, Hat, OpenHat, Crash, Bass, Arp, Lead, Strings, Bells, Tom };
constexpr std::uint8_t DrumNote = Note(5, 0);

// Eight-bar chord cycles, two chords (two bars) per pattern.
constexpr std::array<std::string_view, 4> VerseChords = {"Cm Ab", "Eb Bb", "Cm Ab", "Fm G"};
// A pre-chorus is two patterns, so PreTune has two entries too.
constexpr std::array<std::string_view, 2> PreChords = {"Fm Gm", "Ab Bb"};
// The last pattern holds G for both bars.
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
// section reads tunes[i] for each chord pattern, so a tune array passed with a chord array needs
// at least as many entries. Every pair in this file matches one to one.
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

// 't' and 'T' play the same tom at two notes, DrumNote and Note(5, 5). 'g' is a second snare
// letter with a last value of 16 against 46 for 's'.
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

// PopBeat has 16 symbols and the other three have 32. FillBeat ends most sections as their
// lastDrums, and CrashBeat opens on the crash letter.
constexpr std::string_view PopBeat = "k.h.s.h.k.hks.ho";
constexpr std::string_view DriveBeat = "k.hhs.hhk.hhs.hok.hhs.hhk.hks.hT";
constexpr std::string_view FillBeat = "k.hhs.hhk.hhs.hok.s.s.ssTTttssss";
constexpr std::string_view CrashBeat = "x.h.s.h.k.hks.hok.h.s.h.k.hks.ho";

// The epic's usual section: eighth-note bass, the arp playing a figure, the
// lead with vibrato, and an echo (when asked for) at volume 14.
Section Epic(std::string_view drums) {
  // Sets no chords or lead, since section fills those in per pattern, and the with calls below
  // change the rest. echoDelay is left unset here and is given only by the sections that want an
  // echo.
  Section s;
  s.drums = drums;
  s.bass = "RRORRORO";
  s.bassStep = 2;
  s.harmony = Harmony::Figure;
  s.harmonyFigure = "R35O53R35O53R35O";
  s.harmonyStep = 1;
  s.vibrato = 0x34;
  s.echoVolume = 14;
  return s;
}

}  // namespace

void EpicSong(Song& song) {
  song.title = "invitro epic";
  song.restartPosition = 127;
  {
    using namespace synth;
    // The push order must match the enum above, whose values the kit and voices use.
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
  // One name for each of the band's four channels.
  song.trackNames = {"drums", "bass", "arp", "lead"};
  arrange::Score score(song, 64);

  // Writes a section of two-chord patterns, one per entry of `chords`, the
  // last with `lastDrums` when given; Replay plays it.
  auto section = [&](std::string_view name, std::span<const std::string_view> chords,
                     std::span<const std::string_view> tunes, Section base, std::string_view lastDrums) {
    // For each chord entry i, the lambda copies base and sets its chords. It takes the lead from
    // tunes[i] when tunes is not empty and uses lastDrums on the final entry. Each pattern is
    // named "name i+1", written with score.Write and ended after 32 rows. Nothing enters the order
    // until Replay, which lets the intro be reopened and changed first.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < chords.size(); ++i) {
      Section s = base;
      s.chords = chords[i];
      if (!tunes.empty()) s.lead = tunes[i];
      // With four chords this is only i == 3. An empty lastDrums keeps the base drums, as in the
      // break and the outro.
      if (i + 1 == chords.size() && !lastDrums.empty()) s.drums = lastDrums;
      names.push_back(std::string(name) + " " + std::to_string(i + 1));
      Bars bars = score.Write(names.back());
      arrange::Fill(bars, band, s);
      arrange::EndAfter(bars, 32);
    }
    return names;
  };
  // change edits the copy by reference. The Section passed in is never altered, so each call
  // yields a separate variant.
  auto with = [](Section s, auto change) {
    change(s);
    return s;
  };

  // Intro: strings and arp, then drums.
  const auto intro = section("intro", VerseChords, {}, with(Epic(""), [](Section& s) { s.bass = ""; }),
                             "................k.k.s.s.sssssss");
  // Fill left the lead channel empty because the intro has no tune, so strings are written there:
  // even patterns get G-5 G#5 and odd ones G-5 F-5.
  for (std::size_t p = 0; p < intro.size(); ++p) {
    Bars bars = score.Reopen(intro[p]);
    bars.Line(band.leadChannel, 0, 16, Voice{Strings, -12, 30}, p % 2 == 0 ? "G-5 G#5" : "G-5 F-5");
  }
  // Tempo goes into the first intro pattern before the Replay, which places all four patterns in
  // the order.
  Bars first = score.Reopen(intro[0]);
  arrange::SetSpeedAndTempo(first, 6, 128);
  score.Replay(intro);
  // Verse 1 drops the arp and adds an echo three rows behind the lead.
  const auto verse1 = section("verse 1", VerseChords, VerseTune, with(Epic(PopBeat), [](Section& s) {
                                s.harmony = Harmony::None;
                                s.echoDelay = 3;
                              }), FillBeat);
  score.Replay(verse1);
  score.Replay(section("pre-chorus 1", PreChords, PreTune, Epic(DriveBeat), FillBeat));
  const auto chorus1 = section("chorus 1", ChorusChords, ChorusTune, Epic(CrashBeat), FillBeat);
  // Replaying the same names twice plays chorus 1 twice without writing it again.
  score.Replay(chorus1);
  score.Replay(chorus1);
  // Verse 2 is written fresh with DriveBeat and a sparser figure, so it shares no patterns with
  // verse 1.
  score.Replay(section("verse 2", VerseChords, VerseTune,
                       with(Epic(DriveBeat), [](Section& s) { s.harmonyFigure = "R.5.O.5.R.5.O.3."; }), FillBeat));
  score.Replay(section("pre-chorus 2", PreChords, PreTune,
                       with(Epic(DriveBeat), [](Section& s) { s.harmonyFigure = "RRRRRRRR55555555"; }), FillBeat));
  const auto chorus2 = section("chorus 2", ChorusChords, ChorusTune,
                               with(Epic(CrashBeat), [](Section& s) { s.harmonyFigure = "O53R35O5O53R35O5"; }),
                               FillBeat);
  score.Replay(chorus2);
  score.Replay(chorus2);
  // Break: bells over strings, no drums.
  score.Replay(section("break", BreakChords, BreakTune, with(Epic(""), [](Section& s) {
                         s.bass = "R.......";
                         s.harmony = Harmony::Pad;
                         s.harmonyInstrument = Strings;
                         s.leadInstrument = Bells;
                       }), ""));
  // Intro 3 and 4 return with their strings, which were written into those patterns. Intro 4 still
  // carries its drum lead-in.
  score.Replay({intro[2], intro[3]});
  // The build plays its first pattern twice.
  const auto build = section("build", PreChords, PreTune, with(Epic("k...k...k...k...k.k.k.k.s.s.ssss"), [](Section& s) {
                               s.leadInstrument = Strings;
                             }), "s.s.s.s.ssssssssssssssssssssssss");
  // The order is build 1, build 1, build 2; only build 2 has the all-snare line.
  score.Replay({build[0], build[0], build[1]});
  const auto solo = section("solo", VerseChords, SoloTune, Epic(DriveBeat), FillBeat);
  score.Replay(solo);
  score.Replay(solo);
  score.Replay(section("chorus 3", ChorusChords, ChorusTune, Epic(CrashBeat), FillBeat));
  // The same as verse 1 but with bells for the lead.
  score.Replay(section("verse bells", VerseChords, VerseTune, with(Epic(PopBeat), [](Section& s) {
                         s.harmony = Harmony::None;
                         s.leadInstrument = Bells;
                         s.echoDelay = 3;
                       }), FillBeat));
  score.Replay(section("bridge", BridgeChords, BridgeTune, with(Epic(DriveBeat), [](Section& s) {
                         s.harmony = Harmony::None;
                         s.leadInstrument = Strings;
                         s.echoDelay = 4;
                       }), FillBeat));
  // This section has its own last drum line, ending in toms before the key change.
  score.Replay(section("pre-chorus 3", PreChords, PreTune, Epic(DriveBeat), "k.k.s.s.sssssssssssssssssssTTtt"));
  // Up a whole tone for the last choruses.
  score.Replay(section("chorus up", ChorusChords, ChorusTune,
                       with(Epic(CrashBeat), [](Section& s) { s.transpose = 2; }), FillBeat));
  score.Replay(section("chorus up 2", ChorusChords, ChorusTune, with(Epic(CrashBeat), [](Section& s) {
                         s.harmonyFigure = "O53R35O5O53R35O5";
                         s.transpose = 2;
                       }), FillBeat));
  // The harmony switches to Arp and the lead to strings for the last chorus.
  score.Replay(section("chorus up 3", ChorusChords, ChorusTune, with(Epic(DriveBeat), [](Section& s) {
                         s.harmony = Harmony::Arp;
                         s.transpose = 2;
                         s.leadInstrument = Strings;
                       }), FillBeat));
  // Outro: the verse tune on bells in the new key, fading to a held D minor.
  const auto outro = section("outro", VerseChords, VerseTune, with(Epic(PopBeat), [](Section& s) {
                               s.transpose = 2;
                               s.leadInstrument = Bells;
                             }), "");
  {
    // Clearing rows 16 to 31 on every channel also removes the break that section's EndAfter put
    // in the pattern, which is why EndAfter runs again below.
    Bars bars = score.Reopen(outro.back());
    for (int r = 16; r < 32; ++r) {
      for (int c = 0; c < song.channels; ++c) bars.At(r, c) = Cell{};
    }
    // One crash on row 16, where the held chord starts.
    bars.Steps(band.drumChannel, 16, 1, "x", band.kit);
    bars.Line(band.bassChannel, 16, 16, Voice{Bass, 0, 50}, "D-3");
    // Strings play "D-5:035", and rows 17 to 31 repeat the arpeggio because an effect acts only on
    // its own row.
    bars.Line(band.harmonyChannel, 16, 16, Voice{Strings, -12, 40}, "D-5:035");
    for (int r = 17; r < 32; ++r) bars.Effect(r, band.harmonyChannel, fx::Arpeggio, 0x35);
    bars.Line(band.leadChannel, 16, 16, Voice{Bells, -12, 40}, "A-5");
    // Bass and bells fade from row 18, while the strings keep their level.
    bars.FadeOut(band.bassChannel, 18, 14, 0x01, 2);
    bars.FadeOut(band.leadChannel, 18, 14, 0x01, 2);
    arrange::EndAfter(bars, 32);
  }
  // Its first two patterns come round again before the last one ends the song.
  score.Replay({outro[0], outro[1], outro[2], outro[0], outro[1], outro[3]});
  score.Finish();
  arrange::ScaleVolumes(song, 0.87);  // peaks near -2 dBFS at the intro's master volume
}

}  // namespace invitro::tools::songs
