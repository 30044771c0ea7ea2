// The main song: an upbeat synth-pop invitation tune in A minor / C major.
// A short opening (order 0, half a pattern), then intro groove, two verses,
// the chorus hook, a break with bells, a solo over the verse chords, the
// chorus again an octave up, and a turnaround that jumps back to order 1.
// After the jump the file keeps an ending that the loop never reaches.
#include "song_functions.h"

namespace invitro::tools::songs {
namespace {

using arrange::Harmony;
using arrange::Section;
using notation::Bars;
using notation::Voice;

enum : int { Kick = 1, Snare, Hat, OpenHat, Clap, Crash, Bass, Chord, Lead, PadSound, BellSound };

constexpr std::uint8_t DrumNote = Note(5, 0);

arrange::Band MainBand() {
  arrange::Band band;
  band.kit = {{'k', Kick, DrumNote, 64},    {'s', Snare, DrumNote, 52},   {'g', Snare, DrumNote, 22},
              {'h', Hat, DrumNote, 26},     {'H', Hat, DrumNote, 38},     {'o', OpenHat, DrumNote, 30},
              {'c', Clap, DrumNote, 46},    {'x', Crash, DrumNote, 44},   {'K', Kick, DrumNote, 48}};
  band.bass = Voice{Bass, 0, 38};
  band.bassOctave = 3;  // the bass sample sounds an octave below its note
  band.harmony = Voice{Chord, 0, 26};
  band.harmonyOctave = 4;
  band.lead = Voice{Lead, 0, 52};
  return band;  // drums, bass, harmony and lead on channels 0 to 3
}

// The score. Chords one per bar (16 rows), lead in eighth notes.
constexpr std::string_view Verse = "Am F C G";
constexpr std::string_view Chorus1 = "F G C Am";
constexpr std::string_view Chorus2 = "F G E Am";
constexpr std::string_view BreakChords = "Dm Am F E";

constexpr std::string_view GrooveDrums = "k.h.s.hkk.hks.ho";
constexpr std::string_view DriveDrums = "k.hHs.hkk.hHs.Ho";
constexpr std::string_view FillBar = "k.hHs.hkk.hHs.Hok.hHs.hkk.hHs.Hok.hHs.hkk.hHs.Hok.s.s.ssk.ssssss";
constexpr std::string_view ClapFill = "k.hHc.hkk.hHc.Hok.hHc.hkk.hHc.Hok.hHc.hkk.hHc.Hok.c.c.cck.cccccc";
constexpr std::string_view CrashIn = "x.hHs.hkk.hHs.Ho";

constexpr std::string_view OctaveBass = "RORORORO";
constexpr std::string_view VerseBass = "R.RO.R5O";
constexpr std::string_view ChorusBass = "RROROR5O";

constexpr std::string_view VerseA =
    "E-5 ... E-5 D-5 E-5 ... A-4 ...  "
    "C-5 ... D-5 ... C-5 A-4 ... ...  "
    "G-4 ... C-5 ... E-5 ... D-5 C-5  "
    "D-5 ... ... B-4 ... G-4 ... ...";
constexpr std::string_view VerseB =
    "E-5 ... E-5 D-5 E-5 ... G-5 ...  "
    "A-5 ... G-5 ... F-5 E-5 ... ...  "
    "E-5 ... G-5 ... E-5 ... D-5 C-5  "
    "D-5 ... ... ... B-4 ... ^^^ ...";
constexpr std::string_view ChorusA =
    "C-5 ... F-5 ... F-5 ... E-5 F-5  "
    "G-5:308 ... ... D-5 ... ... B-4 ...  "
    "C-5 ... E-5 ... G-5 ... A-5 G-5  "
    "E-5 ... ... ... C-5 ... D-5 E-5";
constexpr std::string_view ChorusB =
    "F-5 ... A-5 ... A-5 ... G-5 F-5  "
    "G-5 ... ... D-5 ... ... B-4 D-5  "
    "E-5 ... G#5 ... B-5 ... G#5 E-5  "
    "A-5:30C ... ... ... ... ... ^^^ ...";
constexpr std::string_view Teaser =
    "... ... ... ... ... ... ... ...  "
    "C-5 ... F-5 ... F-5 ... E-5 F-5  "
    "G-5 ... ... ... ... ... ... ...  "
    "... ... ... ... B-4 ... D-5 ...";
constexpr std::string_view BreakBells =
    "D-5 ... F-5 ... A-5 ... F-5 ...  "
    "E-5 ... C-5 ... A-4 ... C-5 ...  "
    "F-5 ... A-5 ... C-6 ... A-5 ...  "
    "G#5 ... ... ... E-5 ... B-4 ...";
constexpr std::string_view BreakLead =
    "A-5 ... ... ... G-5 F-5 E-5 ...  "
    "E-5 ... ... ... C-5 ... ... ...  "
    "C-6 ... ... ... A-5 G-5 F-5 ...  "
    "E-5 ... ... ... ... ... ^^^ ...";
// The solo runs in sixteenths over the verse chords.
constexpr std::string_view SoloA =
    "A-5 ... E-5 ... C-5 ... E-5 A-5 ... ... G-5 ... E-5 ... ... ...  "
    "F-5 ... C-5 ... A-4 ... C-5 F-5 ... ... E-5 ... C-5 ... ... ...  "
    "E-5 ... C-5 ... G-4 ... C-5 E-5 ... G-5 ... E-5 ... C-5 ... ...  "
    "D-5 ... B-4 ... G-4 ... B-4 D-5 ... G-5 ... F-5 ... D-5 ... ...";
constexpr std::string_view SoloB =
    "C-6 ... B-5 A-5 ... ... E-5 ... A-5 ... B-5 ... C-6 ... ... ...  "
    "A-5 ... G-5 F-5 ... ... C-5 ... F-5 ... G-5 ... A-5 ... ... ...  "
    "G-5 ... E-5 ... C-5 ... E-5 ... G-5 ... C-6 ... B-5 ... A-5 ...  "
    "B-5 ... ... ... G-5 ... ... ... D-5 ... ... ... ^^^ ... ... ...";

void AddInstruments(Song& song) {
  using namespace synth;
  song.instruments.push_back(arrange::Make(synth::Kick("kick", KickSettings{}, 11), 64));
  song.instruments.push_back(arrange::Make(synth::Snare("snare", SnareSettings{}, 12), 64));
  song.instruments.push_back(arrange::Make(synth::Hat("closed hat", false, 13), 64));
  song.instruments.push_back(arrange::Make(synth::Hat("open hat", true, 14), 64));
  song.instruments.push_back(arrange::Make(synth::Clap("clap", 15), 64));
  song.instruments.push_back(arrange::Make(synth::Crash("crash", 16), 64));
  song.instruments.push_back(arrange::Held(synth::Bass("saw bass", Wave::Saw, 64, 0.35f), 64, 0, 600));
  song.instruments.push_back(arrange::Decaying(synth::Chip("chip chord", Wave::Square, 32, 0.25f), 64, 18));
  song.instruments.push_back(arrange::Held(synth::PwmLead("pulse lead", 32, 128, 0.8f), 64, 2, 900));
  song.instruments.push_back(arrange::Held(synth::Pad("string pad", 64, 64, 5, 0.5f), 64, 24, 300));
  song.instruments.push_back(arrange::Decaying(synth::Bell("bell", 32, 4.0f, 2.2f, 1.2f), 64, 90));
}

// The opening: half a pattern, then a break to the next order.
void Opening(Bars& bars, const arrange::Band& band) {
  const Voice pad{PadSound, 0, 34};
  const Voice bell{BellSound, 0, 40};
  bars.Line(band.harmonyChannel, 0, 16, pad, "A-4:037 F-4:047");
  for (int r = 1; r < 32; ++r) {
    if (r != 16) bars.Effect(r, band.harmonyChannel, fx::Arpeggio, r < 16 ? 0x37 : 0x47);
  }
  bars.Line(band.leadChannel, 0, 2, bell,
            "A-4 C-5 E-5 A-5 E-5 C-5 A-4 C-5 "
            "F-4 A-4 C-5 F-5 C-5 A-4 v30 v20");
  bars.Line(band.bassChannel, 0, 16, Voice{Bass, 0, 44}, "A-3 F-3");
  bars.Steps(band.drumChannel, 16, 1, "k...k...k.g.sgss", band.kit);
  bars.Effect(31, band.drumChannel, fx::PatternBreak, 0);
}

Section VerseSection(std::string_view lead, std::string_view drums, bool busy) {
  Section s;
  s.chords = Verse;
  s.drums = drums;
  s.bass = VerseBass;
  s.harmony = Harmony::Arp;
  s.arpStrike = busy ? 2 : 4;
  s.lead = lead;
  s.vibrato = 0x34;
  return s;
}

Section ChorusSection(std::string_view chords, std::string_view lead, std::string_view drums, int transpose) {
  Section s;
  s.chords = chords;
  s.drums = drums;
  s.bass = ChorusBass;
  s.harmony = Harmony::Arp;
  s.arpStrike = 2;
  s.lead = lead;
  s.leadTranspose = transpose;
  s.vibrato = 0x45;
  return s;
}

// The ending that the loop never reaches: the last chord, held and faded.
void Ending(Bars& bars, const arrange::Band& band) {
  bars.Steps(band.drumChannel, 0, 1, "x...............", band.kit);
  bars.Line(band.bassChannel, 0, 16, Voice{Bass, 0, 50}, "A-3");
  bars.Line(band.harmonyChannel, 0, 16, Voice{PadSound, 0, 40}, "A-4:037");
  bars.Line(band.leadChannel, 0, 4, Voice{Lead, 0, 44}, "E-5 ... A-5");
  for (int r = 1; r < 64; ++r) bars.Effect(r, band.harmonyChannel, fx::Arpeggio, 0x37);
  bars.FadeOut(band.bassChannel, 16, 48, 0x01, 4);
  bars.FadeOut(band.leadChannel, 16, 48, 0x01, 4);
}

}  // namespace

void MainSong(Song& song) {
  song.title = "invitro main";
  song.channels = 4;
  song.initialSpeed = 6;
  song.initialTempo = 141;
  song.restartPosition = 1;
  song.globalVolume = 64;
  song.trackNames = {"drums", "bass", "chords", "lead"};
  AddInstruments(song);
  const arrange::Band band = MainBand();
  arrange::Score score(song, 64);
  auto play = [&](std::string name, const Section& s) {
    Bars bars = score.Play(std::move(name));
    arrange::Fill(bars, band, s);
    return bars;
  };

  // The file has the opening at pattern 6, after the verses.
  Bars opening = score.PlayAt(6, "opening");
  Opening(opening, band);

  Section intro;
  intro.chords = Verse;
  intro.drums = GrooveDrums;
  intro.bass = OctaveBass;
  intro.harmony = Harmony::Arp;
  play("intro groove", intro);
  Section teaser = intro;
  teaser.drums = FillBar;
  teaser.lead = Teaser;
  teaser.vibrato = 0x34;
  Bars teaserBars = play("teaser", teaser);
  teaserBars.Line(band.leadChannel, 0, 1, Voice{BellSound, 0, 36}, "A-5 . . . E-5 . . . C-5");

  play("verse a", VerseSection(VerseA, GrooveDrums, false));
  play("verse b", VerseSection(VerseB, GrooveDrums, false));
  play("verse a busy", VerseSection(VerseA, DriveDrums, true));
  play("verse b fill", VerseSection(VerseB, FillBar, true));

  play("chorus a", ChorusSection(Chorus1, ChorusA, CrashIn, 0));
  play("chorus b", ChorusSection(Chorus2, ChorusB, DriveDrums, 0));
  play("chorus a again", ChorusSection(Chorus1, ChorusA, DriveDrums, 0));
  play("chorus b fill", ChorusSection(Chorus2, ChorusB, ClapFill, 0));

  // Break: no drums, the pad holds the chords, bells answer the lead.
  Section breakA;
  breakA.chords = BreakChords;
  breakA.harmony = Harmony::Pad;
  breakA.harmonyInstrument = PadSound;
  breakA.lead = BreakBells;
  breakA.leadInstrument = BellSound;
  breakA.bass = "R.......";
  play("break bells", breakA);
  Section breakB = breakA;
  breakB.lead = BreakLead;
  breakB.leadInstrument = 0;
  breakB.drums = "K...K...K...K...K...K...K...K...K...K...K...K...k.g.s.g.s.s.ssss";
  breakB.bass = "R.R.R.R.";
  breakB.vibrato = 0x46;
  play("break lead", breakB);

  Section solo = VerseSection(SoloA, CrashIn, true);
  solo.leadStep = 1;
  solo.bass = OctaveBass;
  play("solo a", solo);
  Section soloB = VerseSection(SoloB, FillBar, true);
  soloB.leadStep = 1;
  soloB.bass = OctaveBass;
  play("solo b", soloB);

  play("chorus a up", ChorusSection(Chorus1, ChorusA, CrashIn, 12));
  play("chorus b up", ChorusSection(Chorus2, ChorusB, DriveDrums, 12));
  play("last chorus a", ChorusSection(Chorus1, ChorusA, DriveDrums, 0));
  play("last chorus b up", ChorusSection(Chorus2, ChorusB, ClapFill, 12));

  // Turnaround: the groove again, the hook in bells, back to the intro groove.
  Section outro = intro;
  outro.drums = CrashIn;
  outro.lead = Teaser;
  play("turnaround", outro);
  Section last = intro;
  last.drums = FillBar;
  last.lead = VerseA;
  last.leadTranspose = 12;
  last.leadInstrument = BellSound;
  last.leadVolume = 30;
  Bars lastBars = play("turnaround bells", last);
  lastBars.Effect(63, band.leadChannel, fx::PositionJump, static_cast<std::uint8_t>(score.OrderOf("intro groove")));

  // Two quieter verse versions kept in the file but never played, and the
  // ending after the jump, which the loop never reaches.
  Bars quietA = score.Write("quiet verse a");
  arrange::Fill(quietA, band, VerseSection(VerseA, "k...s...k...s...", false));
  Bars quietB = score.Write("quiet verse b");
  arrange::Fill(quietB, band, VerseSection(VerseB, "k...s...k...s...", false));
  Bars ending = score.Play("ending");
  Ending(ending, band);
  score.Finish();

  song.message =
      "invitro - the main song\r"
      "an invitation tune in A minor\r"
      "141 BPM, loops from order 1";
  // The names of the patterns up to the first chorus, and of the channels:
  // with the message about half a kilobyte of extension chunks.
  song.patternNames.assign(song.sectionNames.begin(), song.sectionNames.begin() + 11);
  song.channelNames = song.trackNames;
  arrange::ScaleVolumes(song, 0.92);  // peaks near -2 dBFS at the intro's master volume
}

}  // namespace invitro::tools::songs
