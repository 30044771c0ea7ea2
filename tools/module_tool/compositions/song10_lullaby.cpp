// An ambient lullaby in D major, in three-four: a music box turning over the
// chords, a warm pad and a soft bass, a breathy flute with echoes, a bell
// bridge, and a last chord that fades away. Patterns of four bars (48 rows).
#include "song_functions.h"

namespace invitro::tools::songs {
namespace {

using arrange::Harmony;
using arrange::Section;
using notation::Bars;
using notation::Voice;

enum : int { WarmPad = 1, BellSound, SineBass, MusicBox, Flute, Breath };
enum : int { PadCh = 0, BassCh, BoxCh, TuneCh };
constexpr int Bar = 12;
constexpr int Rows = 48;

constexpr std::string_view A1 = "D A Bm G";
constexpr std::string_view A2 = "Em A D D";
constexpr std::string_view B1 = "G D Em A";
constexpr std::string_view B2 = "Bm G A D";
constexpr std::string_view Bridge1 = "Bm F#m G D";
constexpr std::string_view Bridge2 = "Em Bm G A";

// Quarter notes, three to a bar.
constexpr std::string_view TuneA1 = "A-5 ... F#5  E-5 ... C#5  D-5 ... B-4  D-5 ... ...";
constexpr std::string_view TuneA2 = "G-5 ... E-5  A-5 ... G-5  F#5 ... ...  ... ... ^^^";
constexpr std::string_view TuneB1 = "B-5 ... G-5  A-5 ... F#5  G-5 ... E-5  E-5 ... ...";
constexpr std::string_view TuneB2 = "F#5 ... D-5  G-5 ... B-5  A-5 G-5 E-5  D-5 ... ^^^";
// Bells in eighths, six to a bar.
constexpr std::string_view BellsA =
    "F#5 ... B-5 ... D-6 ...  C#6 ... A-5 ... F#5 ...  G-5 ... B-5 ... D-6 ...  D-6 ... ... ... ... ...";
constexpr std::string_view BellsB =
    "E-5 ... G-5 ... B-5 ...  D-6 ... B-5 ... F#5 ...  G-5 ... D-6 ... B-5 ...  C#6 ... E-6 ... ... ...";

constexpr std::string_view Turning = "R.5.O.3.5.O.";
constexpr std::string_view Rocking = "R35O53R35O53";

// Pad, bass, the music box turning over the chords and the tune on the flute.
Section Part(std::string_view chords, std::string_view tune, std::string_view box = Turning) {
  Section s;
  s.chords = chords;
  s.rowsPerChord = Bar;
  s.pad = true;
  s.bass = "R..";
  s.bassStep = 4;
  s.harmony = Harmony::Figure;
  s.harmonyFigure = box;
  s.harmonyStep = 1;
  s.lead = tune;
  s.leadStep = 4;
  return s;
}

// The tune on bells, without the music box's figure.
Section OnBells(std::string_view chords, std::string_view tune, int step) {
  Section s = Part(chords, tune);
  s.harmony = Harmony::None;
  s.leadStep = step;
  s.leadInstrument = BellSound;
  return s;
}

void Write(Bars& bars, const Section& s) {
  const auto chords = notation::Progression(s.chords);
  if (s.pad) {
    // The pad holds each chord's third; the bass gives the root.
    bars.Figure(PadCh, 0, Bar, s.rowsPerChord, chords, 4, "3", Voice{WarmPad, 0, 30});
  }
  if (!s.bass.empty()) bars.Figure(BassCh, 0, s.bassStep, s.rowsPerChord, chords, 3, s.bass, Voice{SineBass, 0, 26});
  if (s.harmony == Harmony::Figure) {
    bars.Figure(BoxCh, 0, s.harmonyStep, s.rowsPerChord, chords, 5, s.harmonyFigure, Voice{MusicBox, -12, 22});
  }
  if (!s.lead.empty()) {
    bars.Line(TuneCh, 0, s.leadStep, Voice{s.leadInstrument > 0 ? s.leadInstrument : Flute, 0, 36}, s.lead);
    arrange::VibratoOnHeld(bars, TuneCh, 0x23, 3);
  }
  // Breaths of noise on the first beat of every other bar.
  for (int r = Bar; r < Rows; r += 2 * Bar) {
    if (bars.At(r, PadCh).note == NoNote) bars.Line(PadCh, r, 1, Voice{Breath, 0, 8}, "D-5");
  }
}

}  // namespace

void LullabySong(Song& song) {
  song.title = "invitro lullaby";
  song.channels = 4;
  song.initialSpeed = 6;
  song.initialTempo = 84;
  song.restartPosition = 5;
  song.globalVolume = 64;
  {
    using namespace synth;
    song.instruments.push_back(arrange::Held(synth::Pad("warm pad", 64, 64, 5, 0.3f), 64, 40, 120));
    song.instruments.push_back(arrange::Decaying(synth::Bell("bell", 32, 3.0f, 1.6f, 1.5f), 64, 160));
    song.instruments.push_back(arrange::Held(synth::Bass("sine bass", Wave::Sine, 64, 0.1f), 64, 2, 300));
    song.instruments.push_back(arrange::Decaying(synth::Bell("music box", 16, 5.0f, 0.9f, 0.9f), 64, 70));
    song.instruments.push_back(arrange::Held(synth::PwmLead("flute", 32, 128, 0.25f), 64, 8, 400));
    song.instruments.push_back(arrange::Decaying(synth::Hat("breath", true, 111), 64, 30));
  }
  song.trackNames = {"pad, breath", "bass", "music box", "tune"};
  arrange::Score score(song, Rows);
  auto play = [&](std::string name, const Section& s) {
    Bars bars = score.Play(std::move(name));
    Write(bars, s);
    return bars;
  };

  Section intro = Part(A1, "");
  intro.pad = false;
  intro.bass = "";
  play("intro", intro);
  play("a 1", Part(A1, TuneA1));
  play("a 2", Part(A2, TuneA2));
  play("b 1", Part(B1, TuneB1, Rocking));
  play("b 2", Part(B2, TuneB2, Rocking));
  // The melody again on bells with the flute echoing it.
  for (int i = 0; i < 2; ++i) {
    Bars bars = play(i == 0 ? "a 1 bells" : "a 2 bells", OnBells(i == 0 ? A1 : A2, i == 0 ? TuneA1 : TuneA2, 4));
    bars.Figure(BoxCh, 0, 2, Bar, notation::Progression(i == 0 ? A1 : A2), 5, "R.5.O.", Voice{MusicBox, -12, 16});
  }
  play("bridge 1", OnBells(Bridge1, BellsA, 2));
  play("bridge 2", OnBells(Bridge2, BellsB, 2));
  score.Replay({"b 1", "b 2"});
  play("a 1 last", Part(A1, TuneA1, Rocking));

  // The ending: the tonic, the music box slowing down, everything fading.
  {
    Bars bars = score.Play("ending");
    bars.Line(PadCh, 0, 1, Voice{WarmPad, 0, 30}, "F#4");
    bars.Line(BassCh, 0, 1, Voice{SineBass, 0, 40}, "D-3");
    bars.Line(BoxCh, 0, 4, Voice{MusicBox, -12, 20}, "D-5 F#5 A-5 D-6 ... A-5 ... F#5 ... ... D-5");
    bars.Line(TuneCh, 0, 1, Voice{BellSound, 0, 30}, "D-6");
    bars.Effect(24, TuneCh, fx::SetSpeedTempo, 70);
    bars.Effect(36, TuneCh, fx::SetSpeedTempo, 56);
    bars.FadeOut(PadCh, 12, 36, 0x01, 2);
    bars.FadeOut(BassCh, 12, 36, 0x01, 2);
    bars.Line(PadCh, 47, 1, Voice{}, "^^^");
    bars.Line(BassCh, 47, 1, Voice{}, "^^^");
  }
  score.Finish();
  arrange::ScaleVolumes(song, 1.44);  // peaks near -2 dBFS at the intro's master volume
}

}  // namespace invitro::tools::songs
