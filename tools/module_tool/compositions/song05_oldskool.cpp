// Old-school breakbeat in D minor on fifteen samples: a chopped break, rave
// organ stabs, a piano riff, a hoover and a pulse lead. Plays order 0 once
// and loops from order 1.
#include "song_functions.h"

namespace invitro::tools::songs {
namespace {

using arrange::Harmony;
using arrange::Section;
using notation::Bars;
using notation::Voice;

// Numbers follow the order in which OldskoolSong pushes its eleven instruments, starting at 1;
// moving a push remaps the kit and every voice.
enum : int { Kick = 1, Snare, Hat, OpenHat, Crash, Sub, Stab, Piano, Hoover, Lead, Clap };
constexpr std::uint8_t DrumNote = Note(5, 0);

constexpr std::string_view Rave = "Dm Bb F C";
constexpr std::string_view Rave2 = "Dm Bb C A";

// Break1 and Break2 are one bar of 16 rows. BreakFill spells out all 64 rows and ends on a run of
// snares.
constexpr std::string_view Break1 = "k.h.s..kh.k.s.hs";
constexpr std::string_view Break2 = "k.k.s..sh.kks.sk";
constexpr std::string_view BreakFill = "k.h.s..kh.k.s.hsk.k.s..sh.kks.skk.h.s..kh.k.s.hsk.s.s.sks.ssssss";
constexpr std::string_view SubFigure = "R.....R.R...O...";
constexpr std::string_view PianoFigure = "R..5..O..3..5.O.";
constexpr std::string_view StabFigure = "R..R..R...R..R..";

constexpr std::string_view LeadA =
    "D-5 ... F-5 ... A-5 ... G-5 F-5  D-5 ... ... ... F-5 ... D-5 ...  "
    "C-5 ... F-5 ... A-5 ... C-6 ...  G-5 ... ... ... E-5 ... C-5 ...";
constexpr std::string_view LeadB =
    "A-5 ... A-5 G-5 F-5 ... D-5 ...  F-5 ... F-5 E-5 D-5 ... Bb4 ...  "
    "C-5 ... F-5 ... A-5 ... G-5 F-5  E-5 ... ... ... C#5 ... ^^^ ...";
constexpr std::string_view LeadC =
    "D-6 ... C-6 ... A-5 ... F-5 ...  D-6 ... C-6 ... Bb5 ... F-5 ...  "
    "C-6 ... A-5 ... F-5 ... A-5 ...  E-5 ... G-5 ... A-5 ... ^^^ ...";
constexpr std::string_view HooverA =
    "D-4 ... ... ... ... ... F-4 ... E-4 ... D-4 ... ... ... ... ...  "
    "Bb3 ... ... ... ... ... D-4 ... C-4 ... Bb3 ... ... ... ^^^ ...  "
    "F-4 ... ... ... ... ... A-4 ... G-4 ... F-4 ... ... ... ... ...  "
    "C-4 ... ... ... E-4 ... ... ... G-4 ... ... ... ^^^ ... ... ...";

// The kit's six letters cover every drum string in this file, including the intro fill and the
// three breaks.
arrange::Band OldskoolBand() {
  arrange::Band band;
  band.kit = {{'k', Kick, DrumNote, 60}, {'s', Snare, DrumNote, 50}, {'h', Hat, DrumNote, 22},
              {'o', OpenHat, DrumNote, 26}, {'x', Crash, DrumNote, 40}, {'c', Clap, DrumNote, 44}};
  band.bass = Voice{Sub, 0, 38};
  band.bassOctave = 3;
  band.harmony = Voice{Piano, 0, 34};
  band.harmonyOctave = 4;
  band.lead = Voice{Lead, -12, 48};  // the lead sample sounds an octave up
  return band;
}

// The bass flag picks SubFigure or no bass. Stabs is only called on parts built with
// Harmony::None, so the piano figure and the stabs never write the same harmony channel.
Section Part(std::string_view drums, std::string_view lead, bool bass, Harmony harmony) {
  Section s;
  s.chords = Rave;
  s.drums = drums;
  s.bass = bass ? SubFigure : "";
  s.bassStep = 1;
  s.harmony = harmony;
  s.harmonyFigure = PianoFigure;
  s.harmonyStep = 1;
  s.lead = lead;
  s.vibrato = 0x35;
  return s;
}

// Stabs on the harmony channel: the organ chord struck on the figure's
// rhythm with an arpeggio.
void Stabs(Bars& bars, const arrange::Band& band, std::string_view chords) {
  const int channel = band.harmonyChannel;
  const auto progression = notation::Progression(chords);
  // Strikes the stab organ on StabFigure's rhythm with one chord per 16 rows in octave 4. The loop
  // below then adds the arpeggio and the cut to each strike.
  bars.Figure(channel, 0, 1, 16, progression, 4, StabFigure, Voice{Stab, 0, -1});
  for (int r = 0; r < 64; ++r) {
    // The chord is chosen by bar. For example, row 37 gives 37 / 16 = 2, the third chord, which is
    // F in Rave. The modulo repeats a progression shorter than four chords.
    const notation::Chord& chord = progression[static_cast<std::size_t>(r / 16) % progression.size()];
    Cell& cell = bars.At(r, channel);
    // Only struck notes get the arpeggio; empty cells and key-offs are left as they are.
    if (cell.note != NoNote && cell.note != KeyOff) {
      cell.effect = fx::Arpeggio;
      cell.param = chord.ArpParam();
      // Stabs are short: cut two rows later unless something else is there.
      if (r + 2 < 64 && bars.At(r + 1, channel).note == NoNote && bars.At(r + 2, channel).note == NoNote &&
          !bars.At(r + 2, channel).HasEffect()) {
        // This cut is reached only when r + 2 < 64, rows r+1 and r+2 hold no note and row r+2 has
        // no effect. So a stab on row 62 or 63 rings on, and no later note or effect is
        // overwritten. Extended effect C0 cuts the note on the first tick of row r+2.
        bars.At(r + 2, channel).effect = fx::Extended;
        bars.At(r + 2, channel).param = 0xC0;
      }
    }
  }
}

}  // namespace

void OldskoolSong(Song& song) {
  song.title = "invitro oldskool";
  song.restartPosition = 120;
  {
    using namespace synth;
    song.instruments.push_back(arrange::Make(synth::Kick("kick", KickSettings{200, 52, 0.035f, 0.3f, 0.45f, 2.2f}, 61), 64));
    song.instruments.push_back(arrange::Make(synth::Snare("snare", SnareSettings{230, 0.35f, 0.2f, 20, 0.85f}, 62), 64));
    song.instruments.push_back(arrange::Make(synth::Hat("hat", false, 63), 64));
    song.instruments.push_back(arrange::Make(synth::Hat("open hat", true, 64), 64));
    song.instruments.push_back(arrange::Make(synth::Crash("crash", 65), 64));
    song.instruments.push_back(arrange::Make(synth::Bass("sub bass", Wave::Sine, 64, 0.15f), 64));
    song.instruments.push_back(arrange::Make(synth::Organ("rave stab", 32, {1.0f, 0.9f, 0.0f, 0.6f, 0.0f, 0.4f, 0.0f, 0.3f}), 30));
    song.instruments.push_back(arrange::Make(synth::Bell("piano", 32, 1.0f, 1.8f, 1.0f), 64));
    song.instruments.push_back(arrange::Make(synth::Pad("hoover", 32, 128, 3, 0.75f, true), 34));
    song.instruments.push_back(arrange::Make(synth::PwmLead("lead", 16, 256, 0.8f), 64));
    song.instruments.push_back(arrange::Make(synth::Clap("clap", 66), 64));
  }
  const arrange::Band band = OldskoolBand();
  song.trackNames = {"drums", "sub bass", "piano, stabs", "lead, hoover"};
  arrange::Score score(song, 64);
  auto play = [&](std::string name, const Section& s) {
    Bars bars = score.Play(std::move(name));
    arrange::Fill(bars, band, s);
    return bars;
  };
  // The hoover writes to the lead channel, so it is only used on parts whose lead string is empty.
  auto hoover = [&](Bars& bars) {
    bars.Line(band.leadChannel, 0, 1, Voice{Hoover, 0, 40}, HooverA);
  };

  Bars introBars = play("intro", Part("", "", false, Harmony::Figure));
  // A drum fill in the intro's last bar only, rows 48 to 63, leading into the break.
  introBars.Steps(band.drumChannel, 48, 1, "k...s...k.k.s.ss", band.kit);
  // Speed 6 and tempo 135 at the first order set the song's starting pace.
  arrange::SetSpeedAndTempo(introBars, 6, 135);

  play("break", Part(Break1, "", false, Harmony::Figure));
  Bars b2 = play("stabs", Part(Break2, "", true, Harmony::None));
  Stabs(b2, band, Rave);
  play("lead a", Part(Break1, LeadA, true, Harmony::Figure));
  play("lead b", Part(Break2, LeadB, true, Harmony::Figure));
  Bars b5 = play("stabs and hoover", Part(Break1, "", true, Harmony::None));
  Stabs(b5, band, Rave);
  hoover(b5);

  Section down = Part("", "", false, Harmony::Figure);
  down.chords = Rave2;
  // Bass sounds only on each bar's first row, under the Rave2 chords.
  down.bass = "R...............";
  Bars b6 = play("breakdown", down);
  // Step 2 lets these 32 tokens cover all 64 rows, and this hoover is quieter than the one the
  // hoover lambda writes.
  b6.Line(band.leadChannel, 0, 2, Voice{Hoover, 0, 24},
          "D-4 ... ... ... ... ... ... ... Bb3 ... ... ... ... ... ... ... "
          "C-4 ... ... ... ... ... ... ... C#4 ... ... ... ... ... ^^^ ...");

  Section solo = Part(BreakFill, "", true, Harmony::None);
  // The solo replaces SubFigure with a busier figure over BreakFill, and Harmony::None leaves it
  // without piano.
  solo.bass = "R..R..R.O..R.5.3";
  play("bass solo", solo);

  Bars b8 = play("stabs and lead a", Part(Break2, LeadA, true, Harmony::None));
  Stabs(b8, band, Rave);
  play("lead c", Part(Break1, LeadC, true, Harmony::Figure));
  Section hooverB = Part(Break2, "", true, Harmony::Figure);
  hooverB.chords = Rave2;
  Bars b10 = play("hoover", hooverB);
  hoover(b10);
  play("fill", Part(BreakFill, "", true, Harmony::Figure));
  Bars b12 = play("stabs and lead b", Part(Break1, LeadB, true, Harmony::None));
  Stabs(b12, band, Rave);
  score.Replay({"lead b", "stabs and hoover"});
  Section turn = Part(BreakFill, LeadC, true, Harmony::Figure);
  turn.chords = Rave2;
  Bars b13 = play("turn", turn);
  // The jump on the last row goes to OrderOf("break"). The intro is order 0 and the break order 1,
  // so the loop restarts at order 1 and the intro is heard once.
  b13.Effect(63, band.drumChannel, fx::PositionJump, static_cast<std::uint8_t>(score.OrderOf("break")));
  // Kept after the jump: the intro once more, never reached.
  score.Replay({"intro"});
  score.Finish();

  arrange::ScaleVolumes(song, 0.82);  // peaks near -2 dBFS at the intro's master volume
}

}  // namespace invitro::tools::songs
