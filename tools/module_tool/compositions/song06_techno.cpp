// Fast techno in F minor: four-to-the-floor, an acid bass that slides, and
// chord stabs that move Fm - Db - Eb. Six orders build it up; the body loops
// from order 6.
#include "song_functions.h"

#include <array>

namespace invitro::tools::songs {
namespace {

using notation::Bars;
using notation::Voice;

// Numbers follow the order in which TechnoSong pushes its ten instruments, starting at 1.
enum : int { Kick = 1, Clap, Hat, OpenHat, Ride, Acid, Stab, Crash, Blip, Rim };
// Four channels, in the same order as trackNames.
enum : int { KickCh = 0, TopCh, AcidCh, StabCh };
constexpr std::uint8_t DrumNote = Note(5, 0);

// The kit is built once, as a function-local static, and returned by reference, so every Drums
// call shares it. 'h' and 'H' are the same hat at volumes 32 and 42. The digits '1' to '4' are
// claps at 14, 22, 30 and 40, used for clap rolls.
const notation::Kit& TechnoKit() {
  static const notation::Kit kit = {
      {'k', Kick, DrumNote, 64},   {'c', Clap, DrumNote, 54},  {'h', Hat, DrumNote, 32},
      {'H', Hat, DrumNote, 42},    {'o', OpenHat, DrumNote, 36}, {'r', Ride, DrumNote, 24},
      {'x', Crash, DrumNote, 36},  {'i', Rim, DrumNote, 24},   {'1', Clap, DrumNote, 14},
      {'2', Clap, DrumNote, 22},   {'3', Clap, DrumNote, 30},  {'4', Clap, DrumNote, 40}};
  return kit;
}

// Acid lines, one bar each (16 sixteenths), played by the acid bass; ':3xx'
// slides into a note.
constexpr std::array<std::string_view, 4> AcidLines = {
    "F-3 F-3 F-4 F-3 G#3 F-3 C-4 F-3 D#4 F-3 F-4 F-3 G#3 C-4 F-3 D#3",
    "F-3 ... F-4:308 ... F-3 G#3 ... F-3 C-4:308 ... F-3 D#4 F-3 ... G#3 C-4",
    "C#3 C#3 C#4 C#3 F-3 C#3 G#3 C#3 D#3 D#3 D#4 D#3 G-3 D#3 A#3 D#3",
    "F-3 F-4 F-3 F-4 G#3 G#4 G#3 G#4 C-4 C-5:310 C-4 ... D#4 ... C-4 G#3",
};
constexpr std::string_view StabsFm = "Fm Fm Fm Fm";
constexpr std::string_view StabsMove = "Fm C#m D#m Fm";

// Settings for one section. With the defaults you get a kick on every beat and off-beat hats, with
// no acid and no stabs; Layer{} is exactly the "hats" section.
struct Layer {
  std::string_view kick = "k...k...k...k...";
  std::string_view top = "..h...h...h...h.";
  int acid = -1;  // AcidLines index repeated, -1 none
  int acidB = -1;  // for bars 2 and 4, if set
  std::string_view stabRhythm;  // one char per row per bar, 'x' strikes
  // The default holds Fm for all four bars.
  std::string_view stabChords = StabsFm;
  std::string_view blips;       // note tokens for the stab channel instead of stabs
};

// Write lays down drums first, then key-offs for resting parts, then acid, then stabs or blips.
// Stabs win when both stabs and blips are set.
void Write(Bars& bars, const Layer& l) {
  arrange::Drums(bars, KickCh, l.kick, TechnoKit());
  arrange::Drums(bars, TopCh, l.top, TechnoKit());
  // Parts that rest stop what they left ringing.
  if (l.acid < 0) bars.Line(AcidCh, 0, 1, Voice{}, "^^^");
  if (l.stabRhythm.empty() && l.blips.empty()) bars.Line(StabCh, 0, 1, Voice{}, "^^^");
  if (l.acid >= 0) {
    for (int bar = 0; bar < 4; ++bar) {
      const int line = (bar % 2 == 1 && l.acidB >= 0) ? l.acidB : l.acid;
      bars.Line(AcidCh, bar * 16, 1, Voice{Acid, 0, 40}, AcidLines[line]);
    }
  }
  if (!l.stabRhythm.empty()) {
    const auto chords = notation::Progression(l.stabChords);
    for (int bar = 0; bar < 4; ++bar) {
      // One chord per bar, wrapping with the modulo; StabsMove gives Fm, C#m, D#m and Fm.
      const notation::Chord& chord = chords[static_cast<std::size_t>(bar) % chords.size()];
      // The row loop stops at 16 or at the rhythm's length, whichever comes first, so a shorter
      // rhythm leaves the rest of the bar empty.
      for (int r = 0; r < 16 && r < static_cast<int>(l.stabRhythm.size()); ++r) {
        if (l.stabRhythm[r] != 'x') continue;
        Cell& cell = bars.At(bar * 16 + r, StabCh);
        // The chord's root is struck in octave 4, and the arpeggio effect spells the rest of the
        // chord.
        cell.note = notation::NoteOf(4, chord.root);
        cell.instrument = Stab;
        cell.effect = fx::Arpeggio;
        cell.param = chord.ArpParam();
        // A stab lasts two rows.
        Cell& after = bars.At(bar * 16 + r + 1, StabCh);
        // The row after a strike gets a cut after three ticks, unless that row is itself a strike
        // or already has an effect. The r + 2 < 16 test also leaves strikes on rows 14 and 15
        // ringing, so in "x.x...x.x...x.x." the strike at row 14 is not cut.
        if (r + 2 < 16 && l.stabRhythm[r + 1] != 'x' && !after.HasEffect()) {
          after.effect = fx::Extended;
          after.param = 0xC3;
        }
      }
    }
  } else if (!l.blips.empty()) {
    // The blip sample is transposed down 12 semitones, one octave, before the notes are written.
    bars.Line(StabCh, 0, 1, Voice{Blip, -12, 30}, l.blips);
    // Blips are short: each note is cut after three ticks.
    for (int r = 0; r < 64; ++r) {
      Cell& cell = bars.At(r, StabCh);
      // Only note cells without an effect get the cut, so key-offs and any effect already placed
      // are left alone.
      if (cell.note != NoNote && cell.note != KeyOff && !cell.HasEffect()) {
        cell.volume = -1;
        cell.effect = fx::Extended;
        cell.param = 0xC3;
      }
    }
  }
}

constexpr std::string_view Blips =
    "C-6 ... ... C-6 ... ... D#6 ... ... ... C-6 ... ... G#5 ... ...  "
    "C-6 ... ... C-6 ... ... F-6 ... ... ... D#6 ... ... C-6 ... ...  "
    "C-6 ... ... C-6 ... ... D#6 ... ... ... C-6 ... ... G#5 ... ...  "
    "G-5 ... ... G#5 ... ... C-6 ... ... ... D#6 ... ... F-6 ... ...";

}  // namespace

void TechnoSong(Song& song) {
  song.title = "invitro techno";
  song.restartPosition = 127;
  {
    using namespace synth;
    song.instruments.push_back(arrange::Make(synth::Kick("kick", KickSettings{230, 47, 0.03f, 0.32f, 0.4f, 3.0f}, 71), 64));
    song.instruments.push_back(arrange::Make(synth::Clap("clap", 72), 64));
    song.instruments.push_back(arrange::Make(synth::Hat("hat", false, 73), 64));
    song.instruments.push_back(arrange::Make(synth::Hat("open hat", true, 74), 64));
    song.instruments.push_back(arrange::Make(synth::Hat("ride", true, 75), 64));
    song.instruments.push_back(arrange::Make(synth::Bass("acid", Wave::Saw, 64, 0.7f), 64));
    song.instruments.push_back(arrange::Make(synth::Pad("stab", 32, 64, 3, 0.9f), 28));
    song.instruments.push_back(arrange::Make(synth::Crash("crash", 76), 64));
    song.instruments.push_back(arrange::Make(synth::Chip("blip", Wave::Square, 16, 0.3f), 30));
    song.instruments.push_back(arrange::Make(synth::Tom("rim", 520, 77), 64));
  }
  song.trackNames = {"kick", "hats, claps", "acid", "stabs, blips"};
  arrange::Score score(song, 64);
  auto play = [&](std::string name, const Layer& layer) {
    Bars bars = score.Play(std::move(name));
    Write(bars, layer);
    return bars;
  };

  // Build-up: one element at a time.
  Layer kickOnly;
  kickOnly.top = "";
  Bars first = play("kick", kickOnly);
  // Speed 6 and tempo 145 at the first order set the song's starting pace.
  arrange::SetSpeedAndTempo(first, 6, 145);
  play("hats", Layer{});
  Layer withAcid;
  withAcid.acid = 0;
  play("acid", withAcid);
  Layer withClap = withAcid;
  withClap.top = "..h.c.h...h.c.hh";
  play("claps", withClap);
  Layer withStabs = withClap;
  withStabs.stabRhythm = "x..x..x...x..x..";
  play("stabs", withStabs);
  Layer roll = withClap;
  // The 64-row top adds a clap roll in the last bar, climbing through the four clap volumes.
  roll.top = "..h.c.h...h.c.hh..h.c.h...h.c.hh..h.c.h...h.c.hh1.1.2.2.3.3.4444";
  roll.acidB = 3;
  play("roll", roll);

  // The body (looped).
  Layer full = withStabs;
  full.top = "..h.c.h...h.c.ho";
  play("full", full);
  Layer fullB = full;
  fullB.acidB = 1;
  play("full b", fullB);
  Layer moving = full;
  moving.acid = 0;
  moving.acidB = 2;
  moving.stabChords = StabsMove;
  play("moving", moving);
  Layer movingB = moving;
  movingB.top = "..h.c.h...h.c.ho..h.c.h...h.c.ho..h.c.h...h.c.ho1.1.2.2.3.3.4444";
  play("moving roll", movingB);
  score.Replay({"full", "full b"});
  Layer blips = full;
  blips.stabRhythm = "";
  blips.blips = Blips;
  blips.acidB = 3;
  play("blips", blips);
  Layer blipsB = blips;
  blipsB.top = "r.h.c.hrr.h.c.ho";
  play("blips ride", blipsB);
  Layer drop = kickOnly;  // breakdown: acid alone, then stabs
  drop.kick = "";
  drop.acid = 1;
  play("drop", drop);
  Layer drop2 = drop;
  drop2.stabRhythm = "x.......x.......";
  drop2.stabChords = StabsMove;
  // Only the last 16 rows carry hats or claps here: a clap roll into "back".
  drop2.top = "................................................1.1.2.2.3.3.4444";
  play("drop stabs", drop2);
  Layer back = full;
  back.kick = "k...k...k...k...";
  back.top = "x.h.c.h...h.c.ho..h.c.h...h.c.ho..h.c.h...h.c.ho..h.c.h...h.c.ho";
  back.acidB = 3;
  play("back", back);
  Layer ride = full;
  ride.top = "r.hrc.hrr.hrc.ho";
  ride.stabRhythm = "x.x...x.x...x.x.";
  play("ride", ride);
  Layer rimShot = full;
  rimShot.kick = "k...k..ik...k.i.";
  rimShot.acid = 2;
  rimShot.acidB = 0;
  rimShot.stabChords = StabsMove;
  play("rim shots", rimShot);
  Layer rimShotB = rimShot;
  rimShotB.acidB = 3;
  play("rim shots b", rimShotB);
  Layer stripped = full;
  stripped.stabRhythm = "";
  stripped.acid = 1;
  stripped.acidB = 1;
  play("stripped", stripped);
  Layer strippedB = stripped;
  strippedB.blips = Blips;
  play("stripped blips", strippedB);
  Layer peak = moving;
  peak.top = "..hHc.hH..hHc.ho";
  peak.stabRhythm = "x..x..x..x..x.x.";
  play("peak", peak);
  Layer peakB = peak;
  peakB.acidB = 3;
  play("peak b", peakB);
  // The second half of the body is all replayed sections, so no new bars are written until "turn".
  score.Replay({"moving", "moving roll", "drop", "drop stabs", "back", "ride", "blips", "blips ride", "rim shots",
                "rim shots b", "peak", "peak b"});
  Layer turn = full;
  turn.top = "..h.c.h...h.c.hh..h.c.h...h.c.hh..h.c.h...h.c.hh4.3.2.1.3.3.4444";
  Bars turnBars = play("turn", turn);
  // The jump targets order 6: kick 0, hats 1, acid 2, claps 3, stabs 4, roll 5, full 6. So the
  // song loops through the body and never reaches the outro.
  turnBars.Effect(63, KickCh, fx::PositionJump, static_cast<std::uint8_t>(score.OrderOf("full")));

  // Kept after the jump: an outro that the loop never reaches.
  Layer outro = kickOnly;
  outro.acid = 0;
  play("outro", outro);
  Bars last = play("last", kickOnly);
  // Fades the kick over the whole last section, all 64 rows.
  last.FadeOut(KickCh, 0, 64, 0x01, 4);
  score.Finish();

  arrange::ScaleVolumes(song, 0.89);  // peaks near -2 dBFS at the intro's master volume
}

}  // namespace invitro::tools::songs
