// Four-channel jazz-funk in D dorian: a Dm9 - G9 vamp, a theme in two parts,
// a bridge, a sixteen-bar solo, a drum and bass break, the theme again and a
// final chord. Two-bar patterns (they break to the next order after 32 rows).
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

// The values follow the order in which JazzSong pushes its instruments, counting from 1 (the kick
// is the first push and the crash the ninth), so adding or moving an instrument means changing
// both lists.
enum : int { Kick = 1, Snare, Ride, Hat, FingerBass, Rhodes, Synth, Vibes, Crash };
// Every kit entry uses this one note, so the drum sounds differ by instrument and by the kit's
// last value, never by pitch.
constexpr std::uint8_t DrumNote = Note(5, 0);

// Four chords at the eight rows per chord set in Part give 4 × 8 = 32 rows, exactly one pattern;
// each chord string here keeps that count of four.
constexpr std::string_view Vamp = "Dm9 Dm9 G9 G9";
// Ends on A7 instead of G9, and is used for the last pattern of a phrase before Dm9 returns.
constexpr std::string_view VampTurn = "Dm9 Dm9 G9 A7";
constexpr std::string_view Bridge = "Bbmaj7 Bbmaj7 A7 A7";
constexpr std::string_view Bridge2 = "Gm7 Gm7 A7 A7";

// Each letter is looked up among the kit keys in JazzBand: k kick, s and g snare, r ride.
constexpr std::string_view Swingy = "k.r.s.rkr.k.s.rg";
constexpr std::string_view Busy = "k.rgs.rkrgk.s.rg";
constexpr std::string_view BreakBeat = "k.rgs.gkr.kgs.gsk.rgs.gkr.kgs.gs";
constexpr std::string_view BassVamp = "R.^RO^5^R^.R7^5^";
// BassVamp and BassWalk both hold sixteen symbols, and Part plays them at bassStep 1.
constexpr std::string_view BassWalk = "R^3^5^O^7^5^3^L^";

// The theme, two bars (16 eighths) per pattern.
constexpr std::array<std::string_view, 4> ThemeA = {
    "A-5 ... C-6 ... A-5 G-5 ... F-5  E-5 ... ... ... D-5 ... ... ...",
    "A-5 ... C-6 ... D-6 C-6 ... A-5  B-5 ... ... G-5 ... ... ^^^ ...",
    "A-5 ... C-6 ... A-5 G-5 ... F-5  E-5 ... G-5 ... A-5 ... B-5 ...",
    "C-6 ... ... B-5 A-5 ... G-5 ...  C#6 ... ... ... E-5 ... ^^^ ...",
};
constexpr std::array<std::string_view, 4> ThemeB = {
    "F-5 ... E-5 D-5 ... C-5 D-5 ...  F-5 ... A-5 ... ... ... ^^^ ...",
    "G-5 ... F-5 E-5 ... D-5 E-5 ...  G-5 ... B-5 ... ... ... ^^^ ...",
    "A-5 ... G-5 F-5 ... E-5 F-5 ...  A-5 ... C-6 ... D-6 ... C-6 ...",
    "B-5 ... A-5 ... G-5 ... E-5 ...  C#5 ... E-5 ... A-5 ... ^^^ ...",
};
constexpr std::array<std::string_view, 4> BridgeLines = {
    "D-6 ... ... ... C-6 ... A-5 ...  F-5 ... ... ... A-5 ... ... ...",
    "G-5 ... ... ... E-5 ... C#5 ...  A-5 ... ... ... ... ... ^^^ ...",
    "D-6 ... ... C-6 A-5 ... F-5 ...  D-5 ... F-5 ... A-5 ... ... ...",
    "C#6 ... ... ... B-5 ... A-5 ...  G-5 ... E-5 ... C#5 ... ^^^ ...",
};
// The solo, in sixteenths, two bars per pattern.
constexpr std::array<std::string_view, 8> Solo = {
    "D-5 F-5 A-5 C-6 E-6 ... D-6 ... C-6 A-5 ... F-5 ... ... E-5 ...  "
    "D-5 ... ... ... ... ... ... ... ... ... F-5 G-5 A-5 ... ... ...",
    "B-5 ... A-5 G-5 ... F-5 ... E-5 ... ... D-5 ... B-4 ... ... ...  "
    "C-5 D-5 E-5 F-5 G-5 A-5 B-5 C-6 D-6 ... ... ... ^^^ ... ... ...",
    "A-5 ... ... G-5 A-5 ... C-6 ... A-5 ... G-5 ... F-5 ... D-5 ...  "
    "E-5 ... F-5 ... G-5 ... A-5 ... C-6 ... ... ... A-5 ... ... ...",
    "F-5 G-5 A-5 B-5 C-6 ... B-5 A-5 G-5 ... F-5 ... E-5 ... D-5 ...  "
    "C#5 ... E-5 ... G-5 ... A-5 ... ... ... ^^^ ... ... ... ... ...",
    "D-6 ... ... ... D-6 C-6 A-5 ... D-6 ... ... ... D-6 C-6 A-5 ...  "
    "F-5 ... G-5 ... A-5 ... ... ... ... ... ... ... ^^^ ... ... ...",
    "G-5 ... ... ... G-5 F-5 D-5 ... G-5 ... ... ... B-5 ... D-6 ...  "
    "F-6 ... E-6 ... D-6 ... B-5 ... G-5 ... ... ... ^^^ ... ... ...",
    "A-5 C-6 D-6 ... A-5 C-6 D-6 ... F-6 ... E-6 ... D-6 ... C-6 ...  "
    "A-5 ... ... ... ... ... G-5 F-5 E-5 ... ... ... D-5 ... ... ...",
    "B-4 D-5 F-5 A-5 C#6 ... A-5 ... E-5 ... C#5 ... A-4 ... ... ...  "
    "C#5 E-5 G-5 ... E-5 ... C#5 ... A-4 ... ... ... ^^^ ... ... ...",
};

// Builds the kit and voices that every Fill call in JazzSong reads; 'g' reuses the snare
// instrument with a last value of 12 against 44 for 's', giving the drum lines a second snare
// letter.
arrange::Band JazzBand() {
  arrange::Band band;
  band.kit = {{'k', Kick, DrumNote, 54}, {'s', Snare, DrumNote, 44}, {'g', Snare, DrumNote, 12},
              {'r', Ride, DrumNote, 18},  {'h', Hat, DrumNote, 20},  {'x', Crash, DrumNote, 36}};
  band.bass = Voice{FingerBass, 0, 40};
  band.bassOctave = 3;
  band.harmony = Voice{Rhodes, 0, -1};
  band.harmonyOctave = 4;
  band.lead = Voice{Synth, -12, 36};  // lead samples sound an octave up
  return band;
}

// Every filled pattern here shares eight rows per chord, an arpeggiated harmony and one vibrato;
// only chords, drums, bass, lead and leadStep vary. A theme string has 16 entries and a solo
// string 32, so leadStep 2 and leadStep 1 both come to 32 rows.
Section Part(std::string_view chords, std::string_view drums, std::string_view bass, std::string_view lead,
             int leadStep) {
  Section s;
  s.chords = chords;
  s.rowsPerChord = 8;
  s.drums = drums;
  s.bass = bass;
  s.bassStep = 1;
  s.harmony = Harmony::Arp;
  s.arpStrike = 6;
  s.lead = lead;
  s.leadStep = leadStep;
  s.vibrato = 0x23;
  return s;
}

}  // namespace

void JazzSong(Song& song) {
  song.title = "invitro jazz funk";
  song.restartPosition = 127;
  {
    using namespace synth;
    song.instruments.push_back(arrange::Make(synth::Kick("kick", KickSettings{150, 52, 0.04f, 0.3f, 0.25f, 1.3f}, 81), 64));
    song.instruments.push_back(arrange::Make(synth::Snare("snare", SnareSettings{200, 0.45f, 0.24f, 16, 0.55f}, 82), 64));
    song.instruments.push_back(arrange::Make(synth::Hat("ride", true, 83), 64));
    song.instruments.push_back(arrange::Make(synth::Hat("hat", false, 84), 64));
    song.instruments.push_back(arrange::Make(synth::Bass("finger bass", Wave::Saw, 64, 0.3f), 64));
    song.instruments.push_back(arrange::Make(synth::Bell("rhodes", 32, 1.0f, 1.1f, 1.2f), 42));
    song.instruments.push_back(arrange::Make(synth::PwmLead("synth lead", 16, 256, 0.6f), 64));
    song.instruments.push_back(arrange::Make(synth::Bell("vibes", 16, 4.0f, 0.8f, 1.4f), 64));
    song.instruments.push_back(arrange::Make(synth::Crash("crash", 85), 64));
  }
  const arrange::Band band = JazzBand();
  song.trackNames = {"drums", "finger bass", "rhodes", "lead"};
  arrange::Score score(song, 64);
  // Writes a named pattern into the score, fills it from the band and section and ends it after 32
  // rows. The Bars are returned so the caller can add to the pattern, as the intro does with its
  // tempo.
  auto play = [&](std::string name, const Section& s) {
    Bars bars = score.Play(std::move(name));
    arrange::Fill(bars, band, s);
    arrange::EndAfter(bars, 32);
    return bars;
  };
  // Takes the section by value, so the caller's copy keeps its own lead instrument.
  auto onVibes = [](Section s) {
    s.leadInstrument = Vibes;
    return s;
  };
  // Names run from 1, so numbered("solo", 8) gives "solo 1" to "solo 8". The same strings are
  // handed to Replay later.
  auto numbered = [](std::string_view name, std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 1; i <= count; ++i) names.push_back(std::string(name) + " " + std::to_string(i));
    return names;
  };
  // The names are built before the loops, so the recap below can Replay exactly the patterns those
  // loops wrote.
  const std::vector<std::string> themeA = numbered("theme a", ThemeA.size());
  const std::vector<std::string> themeB = numbered("theme b", ThemeB.size());
  const std::vector<std::string> bridge = numbered("bridge", BridgeLines.size());
  const std::vector<std::string> solo = numbered("solo", Solo.size());

  // Intro: the vamp on rhodes and bass, drums from the second pattern.
  Bars intro = play("intro", Part(Vamp, "", BassVamp, "", 2));
  // Speed and tempo are set once, on the first pattern of the song.
  arrange::SetSpeedAndTempo(intro, 6, 112);
  // The 32-symbol drum line ends in two snares and VampTurn ends on A7; both lead into the theme.
  play("intro drums", Part(VampTurn, "k.r.s.rkr.k.s.rgk.r.s.rkr.k.s.ss", BassVamp, "", 2));

  // i == 3 picks VampTurn, so the fourth theme pattern ends on A7. ThemeA[i] and themeA[i] pair
  // each melody with its pattern name.
  for (std::size_t i = 0; i < 4; ++i) play(themeA[i], Part(i == 3 ? VampTurn : Vamp, Swingy, BassVamp, ThemeA[i], 2));
  for (std::size_t i = 0; i < 4; ++i) {
    // Odd patterns take Bridge2, giving Bridge, Bridge2, Bridge, Bridge2.
    play(themeB[i], Part(i % 2 == 1 ? Bridge2 : Bridge, Swingy, BassWalk, ThemeB[i], 2));
  }
  for (std::size_t i = 0; i < 4; ++i) {
    // Even patterns play the Bridge chords and odd ones VampTurn, all with the lead moved to
    // vibes.
    play(bridge[i], onVibes(Part(i % 2 == 0 ? Bridge : VampTurn, Busy, BassWalk, BridgeLines[i], 2)));
  }
  for (std::size_t i = 0; i < 8; ++i) {
    // Pattern i uses VampTurn when i % 4 == 3 (solo 4 and solo 8) and Busy drums when i is odd.
    // leadStep is 1 because each solo string holds 32 sixteenths.
    play(solo[i], Part(i % 4 == 3 ? VampTurn : Vamp, i % 2 == 0 ? Swingy : Busy, BassVamp, Solo[i], 1));
  }
  // An empty lead and Harmony::None leave only drums and bass. The two break bass lines differ in
  // a single symbol, 3 against 7.
  Section breakA = Part(Vamp, BreakBeat, "R^RRO^R^5^3^ROR^", "", 2);
  breakA.harmony = Harmony::None;
  play("drum and bass", breakA);
  Section breakB = Part(VampTurn, BreakBeat, "R^RRO^R^5^7^ROR^", "", 2);
  breakB.harmony = Harmony::None;
  play("drum and bass turn", breakB);
  // Replay reuses the patterns already written under these names instead of filling new ones.
  score.Replay(themeA);
  score.Replay(themeB);
  // Only the first two bridge patterns return. Bridge 2 used VampTurn, so this passage ends on A7
  // before the theme.
  score.Replay({bridge[0], bridge[1]});
  for (std::size_t i = 0; i < 4; ++i) {
    // The chords and melody match theme a but the drums are Busy, so new patterns are written; the
    // second and fourth go to vibes.
    const Section again = Part(i == 3 ? VampTurn : Vamp, Busy, BassVamp, ThemeA[i], 2);
    play("theme a again " + std::to_string(i + 1), i % 2 == 1 ? onVibes(again) : again);
  }

  // The final chord: Dm9 rung out on rhodes and vibes.
  {
    // The last pattern is written by hand rather than by Fill.
    Bars bars = score.Play("final chord");
    // A single crash on the first row.
    bars.Steps(band.drumChannel, 0, 1, "x...............", band.kit);
    bars.Line(band.bassChannel, 0, 32, band.bass, "D-3");
    bars.Line(band.harmonyChannel, 0, 2, Voice{Rhodes, 0, -1}, "D-4:03A");
    // Tracker effects act only on their own row, so the arpeggio is written again on each of rows
    // 1 to 31 to keep the chord moving. Row 0 keeps the note from the line above.
    for (int r = 1; r < 32; ++r) bars.Effect(r, band.harmonyChannel, fx::Arpeggio, 0x3A);
    bars.Line(band.leadChannel, 0, 2, Voice{Vibes, -12, 40}, "A-5 F-5 C-6 E-6");
    // Bass and lead fade; the harmony channel is left unfaded.
    bars.FadeOut(band.bassChannel, 8, 24, 0x01, 2);
    bars.FadeOut(band.leadChannel, 8, 24, 0x01, 2);
    // Keeps the final pattern to 32 rows like every other one.
    arrange::EndAfter(bars, 32);
  }
  score.Finish();

  arrange::ScaleVolumes(song, 0.94);  // peaks near -2 dBFS at the intro's master volume
}

}  // namespace invitro::tools::songs
