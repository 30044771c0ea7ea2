// Funk in E dorian: a two-chord vamp with slap bass and clav, brass riffs,
// a bridge, an organ solo and a final chord that rings out.
#include "song_functions.h"

namespace invitro::tools::songs {
namespace {

using arrange::Harmony;
using arrange::Section;
using notation::Bars;
using notation::Voice;

// Instrument numbers 1 to 9 follow the push order in FunkSong, from kick to crash.
enum : int { Kick = 1, Snare, Hat, OpenHat, SlapBass, Clav, Brass, OrganSound, Crash };
// Every kit hit plays at this one pitch, so only the instrument and volume tell the hits apart.
constexpr std::uint8_t DrumNote = Note(5, 0);

constexpr std::string_view Vamp = "Em7 A7 Em7 A7";
constexpr std::string_view Bridge = "Cmaj7 Bm7 Am7 B7";

// Sixteen steps make one bar; GrooveOpen differs only in ending on an open hat.
constexpr std::string_view Groove = "k.hgs.hkk.hgs.gh";
constexpr std::string_view GrooveOpen = "k.hgs.hkk.hgs.go";
constexpr std::string_view Fill = "k.hgs.hkk.hgs.ghk.hgs.hkk.hgs.ghk.hgs.hkk.hgs.ghk.sgs.ssk.sssss";
// Sixteen symbols at bassStep 1 cover sixteen rows. The '^' key offs between notes cut each slap
// short. '7' uses Chord::Seventh, which falls back to an octave for a chord with no fourth
// interval.
constexpr std::string_view SlapFigure = "R^.RO^R^.R^5O^7^";
constexpr std::string_view WalkFigure = "R^R^O^5^R^3^5^O^";
constexpr std::string_view ClavFigure = "..5.3.5...5.3.57";

constexpr std::string_view RiffA =
    "E-5 ... G-5 A-5 ... B-5 ... A-5  G-5 ... E-5 ... D-5 E-5 ^^^ ...  "
    "E-5 ... G-5 A-5 ... B-5 ... D-6  C#6 ... B-5 A-5 G-5 ... E-5 ^^^";
constexpr std::string_view RiffB =
    "B-5 ... ... A-5 B-5 ... D-6 ...  C#6 ... A-5 ... E-5 ... ^^^ ...  "
    "B-5 ... ... A-5 B-5 ... E-6 ...  D-6 C#6 B-5 A-5 G-5 A-5 E-5 ^^^";
constexpr std::string_view BridgeLead =
    "G-5 ... ... E-5 G-5 ... B-5 ...  A-5 ... F#5 ... D-5 ... ... ...  "
    "E-5 ... G-5 ... C-6 ... B-5 A-5  B-5 ... ... ... D#5 ... F#5 ^^^";
constexpr std::string_view BridgeLead2 =
    "E-6 ... ... D-6 B-5 ... G-5 ...  F#5 ... A-5 ... D-6 ... ... ...  "
    "C-6 ... B-5 ... A-5 ... E-5 ...  F#5 ... D#5 ... B-4 ... ^^^ ...";
// Sixty-four tokens, one per row once leadStep is set to 1 in FunkSong, fill the whole pattern.
constexpr std::string_view OrganSolo =
    "E-5 G-5 A-5 B-5 D-6 B-5 A-5 G-5 A-5 ... ... ... E-5 ... G-5 ...  "
    "A-5 C#6 E-6 C#6 A-5 ... G-5 ... E-5 ... D-5 ... E-5 ... ... ...  "
    "B-4 D-5 E-5 G-5 A-5 G-5 E-5 D-5 E-5 ... G-5 ... B-5 ... D-6 ...  "
    "C#6 ... A-5 ... G-5 A-5 G-5 E-5 D-5 ... C#5 ... A-4 ... ^^^ ...";

arrange::Band FunkBand() {
  arrange::Band band;
  band.kit = {{'k', Kick, DrumNote, 60}, {'s', Snare, DrumNote, 48}, {'g', Snare, DrumNote, 14},
              {'h', Hat, DrumNote, 22},  {'o', OpenHat, DrumNote, 26}, {'x', Crash, DrumNote, 40}};
  band.bass = Voice{SlapBass, 0, 52};
  band.bassOctave = 3;
  band.harmony = Voice{Clav, 0, 46};
  band.harmonyOctave = 4;
  band.lead = Voice{Brass, -12, 38};  // lead samples sound an octave up
  return band;
}

// Bass and clav both play their figures one symbol per row, and each figure restarts with every
// chord of the vamp.
Section Vamping(std::string_view lead, std::string_view drums) {
  Section s;
  s.chords = Vamp;
  s.drums = drums;
  s.bass = SlapFigure;
  s.bassStep = 1;
  s.harmony = Harmony::Figure;
  s.harmonyFigure = ClavFigure;
  s.harmonyStep = 1;
  s.lead = lead;
  s.vibrato = 0x24;
  return s;
}

}  // namespace

void FunkSong(Song& song) {
  song.title = "invitro funk";
  song.restartPosition = 127;
  {
    using namespace synth;
    song.instruments.push_back(arrange::Make(synth::Kick("kick", KickSettings{170, 50, 0.04f, 0.3f, 0.3f, 1.4f}, 21), 64));
    song.instruments.push_back(arrange::Make(synth::Snare("snare", SnareSettings{210, 0.4f, 0.22f, 18, 0.7f}, 22), 64));
    song.instruments.push_back(arrange::Make(synth::Hat("hat", false, 23), 64));
    song.instruments.push_back(arrange::Make(synth::Hat("open hat", true, 24), 64));
    song.instruments.push_back(arrange::Make(synth::Bass("slap bass", Wave::Saw, 64, 0.55f), 64));
    song.instruments.push_back(arrange::Make(synth::Pluck("clav", 32, 0.35f, 1.0f, 25), 64));
    song.instruments.push_back(arrange::Make(synth::PwmLead("brass", 16, 128, 0.5f), 40));
    song.instruments.push_back(arrange::Make(synth::Organ("organ", 16, {1.0f, 0.8f, 0.5f, 0.3f, 0.0f, 0.2f}), 38));
    song.instruments.push_back(arrange::Make(synth::Crash("crash", 26), 64));
  }
  const arrange::Band band = FunkBand();
  song.trackNames = {"drums", "slap bass", "clav", "brass"};
  arrange::Score score(song, 64);
  auto play = [&](std::string name, const Section& s) {
    Bars bars = score.Play(std::move(name));
    arrange::Fill(bars, band, s);
    return bars;
  };

  // The bass comes in on the third bar.
  Section intro = Vamping("", "k.hgs.hkk.hgs.gh");
  intro.harmony = Harmony::None;
  Bars introBars = play("intro", intro);
  // Clearing rows 0 to 31 removes the first two bars of bass, so the bass enters at row 32. Cell{}
  // also clears any effect in those cells.
  for (int r = 0; r < 32; ++r) introBars.At(r, band.bassChannel) = Cell{};
  // FunkSong sets no initialSpeed or initialTempo itself, so the speed and tempo for the start
  // come from this first pattern.
  arrange::SetSpeedAndTempo(introBars, 6, 108);

  play("vamp", Vamping("", Groove));
  play("riff a", Vamping(RiffA, Groove));
  play("riff b", Vamping(RiffB, GrooveOpen));
  score.Replay({"riff a", "riff b"});

  Section bridge = Vamping(BridgeLead, Groove);
  bridge.chords = Bridge;
  // The walking bass keeps bassStep 1 from Vamping, so its sixteen symbols span sixteen rows per
  // chord.
  bridge.bass = WalkFigure;
  play("bridge", bridge);
  Section bridge2 = bridge;
  bridge2.lead = BridgeLead2;
  bridge2.drums = Fill;
  play("bridge fill", bridge2);

  // Clav is removed, and the bass plays its own figure over a sparse beat.
  Section bassBreak = Vamping("", "k...s..kk.k.s...");
  bassBreak.harmony = Harmony::None;
  bassBreak.bass = "R^RRO^R^5^3^ROR^";
  play("bass break", bassBreak);

  Section solo = Vamping(OrganSolo, GrooveOpen);
  solo.leadStep = 1;
  solo.leadInstrument = OrganSound;
  play("organ solo", solo);

  play("riff a fill", Vamping(RiffA, Fill));
  score.Replay({"riff b", "bridge", "bridge fill", "riff a fill"});
  Section pre = Vamping(RiffB, Fill);
  pre.harmony = Harmony::None;
  // The echo settings are left to arrange::Fill. The clav is dropped so the echoed brass has room.
  pre.echoDelay = 3;
  pre.echoVolume = 16;
  play("riff b echo", pre);

  // The ending: one bar of groove, then the last chord hit and let ring.
  {
    Bars bars = score.Play("ending");
    // Seventeen steps put the crash 'x' on row 16, the same row as the final clav chord.
    bars.Steps(band.drumChannel, 0, 1, "k.hgs.hkk.s.s.ssx", band.kit);
    // One token per row: the last E-3 lands on row 15, just before the chord on row 16.
    bars.Line(band.bassChannel, 0, 1, band.bass, "E-3 ^^^ . E-3 E-4 ^^^ E-3 ^^^ . B-3 ^^^ D-4 ^^^ D#4 . E-3");
    bars.Line(band.harmonyChannel, 16, 1, Voice{Clav, 0, 40}, "E-4:037");
    // The ":037" suffix covers row 16. These rows carry the arpeggio of 3 and 7 semitones, an E
    // minor triad, through row 21, after which the chord sounds plain.
    for (int r = 17; r < 22; ++r) bars.Effect(r, band.harmonyChannel, fx::Arpeggio, 0x37);
    // At step 2 the ninth token, E-6, lands on row 16 together with the chord and the crash.
    bars.Line(band.leadChannel, 0, 2, band.lead, "E-5 ... G-5 A-5 ... B-5 ... D-6 E-6");
    // Every second row from row 20 over 28 rows ends at row 47, just before the 48 passed to
    // EndAfter.
    bars.FadeOut(band.leadChannel, 20, 28, 0x01, 2);
    bars.FadeOut(band.bassChannel, 20, 28, 0x01, 2);
    arrange::EndAfter(bars, 48);
  }
  score.Finish();

  arrange::ScaleVolumes(song, 0.90);  // peaks near -2 dBFS at the intro's master volume
}

}  // namespace invitro::tools::songs
