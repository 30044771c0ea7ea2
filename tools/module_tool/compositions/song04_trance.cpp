// Trance in A minor on sixteen channels: rolling off-beat bass, sixteenth
// arpeggios with echoes, a supersaw lead, a breakdown with a snare build, two
// drops and an ending on the held tonic.
#include "song_functions.h"

namespace invitro::tools::songs {
namespace {

using arrange::Harmony;
using arrange::Section;
using notation::Bars;
using notation::Voice;

// Numbers follow the order in which AddInstruments pushes them, starting at 1: thirty entries for
// thirty pushes. Adding or moving an instrument there means changing this list to match.
enum : int {
  Kick = 1, HardKick, Clap, Snare, ClosedHat, OpenHat, Crash, Ride, LowTom, HighTom,
  Noise, RollingBass, SubBass, SawPluck, SquarePluck, SuperSaw, StringPad, PulseLead, SawLead, BellSound,
  OrganSound, TriangleSound, SineSound, Clap2, RollSnare, Rim, Zap, Hoover, SoftPluck, Sweep
};
constexpr std::uint8_t DrumNote = Note(5, 0);

// Channels.
enum : int {
  // Sixteen channel indices, matching song.channels and the sixteen trackNames set in TranceSong.
  KickCh = 0, ClapCh, HatCh, PercCh, BassCh, ArpCh, ArpEchoCh, Pad1, Pad2, Pad3,
  LeadCh, LeadEchoCh, SubCh, CrashCh, PluckCh, RollCh
};

constexpr std::string_view Chords = "Am F C G";
constexpr std::string_view Chords2 = "Am F G Em";
constexpr std::string_view ArpFigure = "R35O5R35O53R5O35";
constexpr std::string_view ArpFigure2 = "O53R35O5R35O5R53";

constexpr std::string_view LeadA =
    "A-5 ... C-6 ... B-5 ... G-5 ...  A-5 ... ... ... E-5 ... ... ...  "
    "G-5 ... E-5 ... C-5 ... E-5 ...  D-5 ... ... ... B-4 ... D-5 ...";
constexpr std::string_view LeadB =
    "A-5 ... C-6 ... B-5 ... G-5 ...  A-5 ... F-5 ... C-6 ... ... ...  "
    "G-5 ... C-6 ... E-6 ... D-6 C-6  B-5 ... ... ... G-5 ... ^^^ ...";
constexpr std::string_view LeadC =
    "E-6 ... ... D-6 C-6 ... A-5 ...  C-6 ... ... ... F-6 ... E-6 ...  "
    "D-6 ... ... C-6 B-5 ... G-5 ...  B-5 ... ... ... E-6 ... ^^^ ...";
constexpr std::string_view BreakLead =
    "E-5 ... ... ... ... ... ... ...  F-5 ... ... ... ... ... ... ...  "
    "G-5 ... ... ... ... ... ... ...  B-5 ... ... ... D-6 ... ^^^ ...";

// Every drum lane in this file uses this kit. The digits '1' to '4' are the same roll snare at
// volumes 12, 20, 28 and 38, so roll strings such as "1.1.2.2.3.3.4444" get louder as they go.
notation::Kit TranceKit() {
  return {{'k', Kick, DrumNote, 50},      {'K', HardKick, DrumNote, 50}, {'c', Clap, DrumNote, 64},
          {'s', Snare, DrumNote, 36},     {'h', ClosedHat, DrumNote, 36}, {'o', OpenHat, DrumNote, 40},
          {'x', Crash, DrumNote, 34},     {'r', Ride, DrumNote, 12},      {'t', LowTom, DrumNote, 30},
          {'T', HighTom, DrumNote, 30},   {'i', Rim, DrumNote, 18},       {'z', Zap, DrumNote, 30},
          {'1', RollSnare, DrumNote, 12}, {'2', RollSnare, DrumNote, 20}, {'3', RollSnare, DrumNote, 28},
          {'4', RollSnare, DrumNote, 38}, {'w', Sweep, DrumNote, 24}};
}

void AddInstruments(Song& song) {
  using namespace synth;
  auto add = [&](Instrument instrument) { song.instruments.push_back(std::move(instrument)); };
  add(arrange::Make(synth::Kick("kick", KickSettings{160, 46, 0.045f, 0.35f, 0.3f, 2.0f}, 41), 64));
  add(arrange::Make(synth::Kick("hard kick", KickSettings{220, 50, 0.03f, 0.3f, 0.5f, 3.0f}, 42), 64));
  add(arrange::Make(synth::Clap("clap", 43), 64));
  add(arrange::Make(synth::Snare("snare", SnareSettings{200, 0.35f, 0.25f, 14, 0.8f}, 44), 64));
  add(arrange::Make(synth::Hat("closed hat", false, 45), 64));
  add(arrange::Make(synth::Hat("open hat", true, 46), 64));
  add(arrange::Make(synth::Crash("crash", 47), 64));
  add(arrange::Make(synth::Hat("ride", true, 48), 64));
  add(arrange::Make(synth::Tom("low tom", 90, 49), 64));
  add(arrange::Make(synth::Tom("high tom", 160, 50), 64));
  add(arrange::Make(synth::ChipNoise("noise", 51), 64));
  add(arrange::Held(synth::Bass("rolling bass", Wave::Saw, 64, 0.4f), 64, 0, 4000));
  add(arrange::Held(synth::Bass("sub bass", Wave::Sine, 64, 0.1f), 64, 0, 2000));
  add(arrange::Make(synth::Pluck("saw pluck", 32, 0.4f, 0.8f, 52), 64));
  add(arrange::Decaying(synth::Chip("square pluck", Wave::Square, 32, 0.5f), 64, 12));
  add(arrange::Held(synth::Pad("supersaw", 32, 128, 7, 0.8f), 64, 12, 400));
  add(arrange::Held(synth::Pad("string pad", 64, 64, 5, 0.45f), 64, 30, 250));
  add(arrange::Held(synth::PwmLead("pulse lead", 32, 128, 0.7f), 64, 2, 800));
  add(arrange::Held(synth::Pad("saw lead", 32, 128, 3, 0.95f), 64, 1, 700));
  add(arrange::Decaying(synth::Bell("bell", 32, 4.0f, 2.0f, 1.2f), 64, 80));
  add(arrange::Held(synth::Organ("organ", 32, {1.0f, 0.6f, 0.4f, 0.2f}), 64, 1, 900));
  add(arrange::Held(synth::Chip("triangle", Wave::Triangle, 32), 64, 0, 900));
  add(arrange::Held(synth::Chip("sine", Wave::Sine, 32), 64, 2, 600));
  add(arrange::Make(synth::Clap("clap two", 53), 64));
  add(arrange::Make(synth::Snare("roll snare", SnareSettings{230, 0.3f, 0.15f, 24, 0.9f}, 54), 64));
  add(arrange::Make(synth::Tom("rim", 420, 55), 64));
  add(arrange::Make(synth::Kick("zap", KickSettings{900, 80, 0.02f, 0.2f, 0.0f, 1.2f}, 56), 64));
  add(arrange::Held(synth::Pad("hoover", 32, 128, 3, 0.7f, true), 64, 4, 600));
  add(arrange::Make(synth::Pluck("soft pluck", 64, 0.6f, 1.4f, 57), 64));
  add(arrange::Make(synth::Crash("sweep", 58), 64));
}

constexpr std::string_view Kicks = "k...";
constexpr std::string_view Claps = "....c...";
constexpr std::string_view Rolling = ".RRR.RRR.RRR.ROR";
constexpr std::string_view Plucks = "..5...3...O...5.";  // off-beat plucks

// Everything but the lead: kick and hats, claps, the rolling bass, the
// arpeggio and the pads.
Section Full() {
  Section s;
  s.chords = Chords;
  s.drums = Kicks;
  s.percussion = Claps;
  s.bass = Rolling;
  s.bassStep = 1;
  s.harmony = Harmony::Figure;
  s.harmonyFigure = ArpFigure;
  s.harmonyStep = 1;
  s.pad = true;
  return s;
}

// Turns a Section into notes on the fixed channels. Drums and both hat lanes are written only when
// drums are set, and rolling and sub bass only when bass is set. The arpeggio and its echo are
// written only for Harmony::Figure, and the three pads only when pad is true. The chords are
// parsed once and shared by every part.
void Write(Bars& bars, const Section& s) {
  const notation::Kit kit = TranceKit();
  const auto chords = notation::Progression(s.chords);
  if (!s.drums.empty()) {
    arrange::Drums(bars, KickCh, s.drums, kit);
    // The hats come with the kick.
    bars.Steps(HatCh, 0, 1, "..o...o...o...o...o...o...o...o...o...o...o...o...o...o...o...o.", kit);
    // Both hat strings spell out all 64 rows. HatCh above gets the open hat on every fourth row
    // from row 2, and PercCh here gets closed hats with rim shots 'i'.
    bars.Steps(PercCh, 0, 1, "h.h.h.hhh.h.h.hhh.h.h.hhh.h.h.hih.h.h.hhh.h.h.hhh.h.h.hhh.h.i.hh", kit);
  }
  arrange::Drums(bars, ClapCh, s.percussion, kit);
  if (!s.bass.empty()) {
    // Rolling bass follows s.bassStep in octave 3. The sub bass plays "R.R." with step 4 under it,
    // also in octave 3.
    bars.Figure(BassCh, 0, s.bassStep, s.rowsPerChord, chords, 3, s.bass, Voice{RollingBass, 0, 30});
    bars.Figure(SubCh, 0, 4, s.rowsPerChord, chords, 3, "R.R.", Voice{SubBass, 0, 22});
  }
  if (s.harmony == Harmony::Figure) {
    bars.Figure(ArpCh, 0, s.harmonyStep, s.rowsPerChord, chords, 4, s.harmonyFigure, Voice{SawPluck, 0, 26});
    // ArpEchoCh gets notes only in sections whose harmony is Figure.
    bars.Echo(ArpCh, ArpEchoCh, 3, 12);
  }
  if (s.pad) {
    const int pads[] = {Pad1, Pad2, Pad3};
    bars.PadChords(pads, 0, s.rowsPerChord, chords, 4, Voice{StringPad, 0, 18});
  }
  if (!s.lead.empty()) {
    // When leadInstrument is not positive the lead falls back to SawLead; main b picks PulseLead
    // and the breakdown BellSound instead.
    bars.Line(LeadCh, 0, s.leadStep, Voice{s.leadInstrument > 0 ? s.leadInstrument : SawLead, 0, 40}, s.lead);
    arrange::VibratoOnHeld(bars, LeadCh, 0x34, 4);
    bars.Echo(LeadCh, LeadEchoCh, 3, 14);
  }
  // The counter figure is written only when set: breakdown, rise and drop b, each with the Plucks
  // figure.
  if (!s.counter.empty()) bars.Figure(PluckCh, 0, 1, s.rowsPerChord, chords, 4, s.counter, Voice{SoftPluck, 0, 30});
}

}  // namespace

void TranceSong(Song& song) {
  song.title = "invitro trance";
  song.channels = 16;
  song.initialSpeed = 6;
  song.initialTempo = 138;
  // Counting one order per Play and per name in Replay gives intro 0, intro 1, build 2, build 3,
  // main a 4, main b 5. Main a then comes again at 6.
  song.restartPosition = 6;  // the second time through main a
  song.globalVolume = 64;
  AddInstruments(song);
  // Eight-bit samples keep the file small; sixteen channels hide the grain.
  for (Instrument& instrument : song.instruments) instrument.sample.sixteenBit = false;
  song.trackNames = {"kick", "clap", "open hats", "hats", "rolling bass", "arp", "arp echo", "pad 1",
                     "pad 2", "pad 3", "lead", "lead echo", "sub bass", "crash", "plucks", "rolls"};
  arrange::Score score(song, 64);
  auto play = [&](std::string name, const Section& s) {
    Bars bars = score.Play(std::move(name));
    Write(bars, s);
    return bars;
  };
  // A section that comes in with a crash.
  auto crash = [](Bars bars) { bars.Steps(CrashCh, 0, 1, "x", TranceKit()); };

  Section intro = Full();
  // With claps, bass and harmony removed, the intro keeps only the kick, both hat lanes and the
  // pads, since Full sets no lead.
  intro.percussion = intro.bass = "";
  intro.harmony = Harmony::None;
  play("intro", intro);
  score.Replay({"intro"});

  Section build = Full();
  build.percussion = "";
  Bars buildBars = play("build", build);
  // A snare roll fills the last bar, rows 48 to 63, climbing through the kit's four roll volumes.
  buildBars.Steps(RollCh, 48, 1, "1.1.2.2.3.3.4444", TranceKit());
  score.Replay({"build"});

  // Full sets no lead, so main a has no melody; main b adds LeadA on the pulse lead.
  const Section mainA = Full();
  crash(play("main a", mainA));
  Section mainB = mainA;
  mainB.lead = LeadA;
  mainB.leadInstrument = PulseLead;
  play("main b", mainB);
  score.Replay({"main a", "main b"});

  Section breakdown = Full();
  // With drums empty, Write also leaves both hat lanes unwritten, which leaves PercCh free for the
  // rise's sweep at row 48.
  breakdown.drums = breakdown.percussion = breakdown.bass = "";
  breakdown.chords = Chords2;
  breakdown.lead = BreakLead;
  breakdown.leadInstrument = BellSound;
  breakdown.counter = Plucks;
  crash(play("breakdown", breakdown));
  score.Replay({"breakdown"});

  // The rise keeps the breakdown's Chords2, plucks and lack of drums, adds LeadA on the pulse
  // lead, and switches to the second arpeggio figure.
  Section rise = breakdown;
  rise.lead = LeadA;
  rise.leadInstrument = PulseLead;
  rise.harmonyFigure = ArpFigure2;
  Bars riseBars = play("rise", rise);
  // The roll covers all 64 rows and thickens as it goes: every fourth row, then every second, then
  // every row, while the digits step up through the four volumes.
  riseBars.Steps(RollCh, 0, 1,
                 "1...1...1...1...1.1.1.1.2.2.2.2.2.2.2.2.3.3.3.3.3333333344444444", TranceKit());
  riseBars.Steps(PercCh, 48, 1, "w", TranceKit());

  Section dropA = mainA;
  dropA.lead = LeadB;
  Bars dropBars = play("drop a", dropA);
  crash(dropBars);
  // RollCh is otherwise empty in this section, so the zap takes row 0 of it.
  dropBars.Steps(RollCh, 0, 1, "z", TranceKit());  // the drop lands with a zap
  Section dropB = dropA;
  dropB.lead = LeadC;
  dropB.chords = Chords2;
  dropB.harmonyFigure = ArpFigure2;
  dropB.counter = Plucks;
  play("drop b", dropB);
  // After both drops the replay brings back main a and main b, so the body of the song is heard
  // again before the outro.
  score.Replay({"drop a", "drop b", "main a", "main b"});

  Section outro = Full();
  outro.pad = false;
  outro.percussion = "";
  Bars outroBars = play("outro", outro);
  // A tom fill in the last bar, rows 48 to 63, using the high tom 'T' and the low tom 't'.
  outroBars.Steps(RollCh, 48, 1, "..T...T.t...t.tt", TranceKit());  // tom fill
  score.Replay({"outro"});

  // Ending: one crash, the tonic held across the pads and fading out.
  {
    // The ending is written by hand instead of through Write, so only the channels set below
    // sound.
    Bars bars = score.Play("ending");
    const notation::Kit kit = TranceKit();
    bars.Steps(CrashCh, 0, 1, "x", kit);
    bars.Steps(KickCh, 0, 4, "kkkk", kit);
    const int pads[] = {Pad1, Pad2, Pad3};
    const auto tonic = notation::Progression("Am");
    // One Am chord held for all 64 rows across the three pad channels on the supersaw.
    bars.PadChords(pads, 0, 64, tonic, 4, Voice{SuperSaw, 0, 20});
    bars.Line(SubCh, 0, 64, Voice{SubBass, 0, 22}, "A-3");
    // Step 2 spreads the eight bell notes over rows 0 to 14, and their echo goes to the lead echo
    // channel.
    bars.Line(LeadCh, 0, 2, Voice{BellSound, 0, 30}, "A-5 E-5 C-5 A-4 E-5 C-5 A-4 E-4");
    bars.Echo(LeadCh, LeadEchoCh, 3, 14);
    // Released after two bars: the envelopes' fadeout lets the chord die away.
    for (int ch : {Pad1, Pad2, Pad3, SubCh}) bars.Line(ch, 32, 1, Voice{}, "^^^");
  }
  score.Finish();

  arrange::ScaleVolumes(song, 0.76);  // peaks near -2 dBFS at the intro's master volume
}

}  // namespace invitro::tools::songs
