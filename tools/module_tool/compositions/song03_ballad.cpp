// A slow ballad in C major: electric piano, a soft pulse lead, strings in
// the bridge, and a closing chord that slows down and fades.
#include "song_functions.h"

namespace invitro::tools::songs {
namespace {

using arrange::Harmony;
using arrange::Section;
using notation::Bars;
using notation::Voice;

// Numbers follow the order in which BalladSong pushes instruments, starting at 1, so Flute is the
// "soft pulse" lead and Crash the cymbal. Reordering the pushes would remap every voice and kit
// letter.
enum : int { Kick = 1, Snare, Hat, SoftBass, Piano, Strings, Flute, Crash };
constexpr std::uint8_t DrumNote = Note(5, 0);

constexpr std::string_view VerseChords = "C G Am F";
constexpr std::string_view ChorusChords = "F G Em Am";
constexpr std::string_view BridgeChords = "Dm Em F G";
constexpr std::string_view EndChords = "F G C C";

constexpr std::string_view PianoFigure = "R.5.O.3.5.O.3.5.";
constexpr std::string_view Beat = "k.......s.......k.....k.s.......";
constexpr std::string_view BeatHats = "k.h.h.h.s.h.h.h.k.h.h.k.s.h.h.h.";

constexpr std::string_view Verse =
    "E-5 ... D-5 C-5 D-5 ... ... ...  D-5 ... B-4 G-4 B-4 ... ... ...  "
    "C-5 ... E-5 A-5 G-5 ... E-5 ...  F-5 ... E-5 D-5 C-5 ... ^^^ ...";
constexpr std::string_view Chorus =
    "A-5 ... ... G-5 F-5 ... C-5 ...  B-4 ... D-5 G-5 ... ... ... ...  "
    "G-5 ... ... F-5 E-5 ... B-4 ...  C-5 ... E-5 A-5 ... ... ^^^ ...";
constexpr std::string_view BridgeStrings =
    "F-5 ... ... ... A-5 ... ... ...  G-5 ... ... ... B-5 ... ... ...  "
    "A-5 ... ... ... C-6 ... ... ...  B-5 ... ... ... D-6 ... ^^^ ...";
constexpr std::string_view IntroHint =
    "... ... ... ... ... ... ... ...  ... ... ... ... ... ... ... ...  "
    "... ... ... ... ... ... ... ...  F-5 ... E-5 D-5 C-5 ... ^^^ ...";
constexpr std::string_view Ending =
    "A-5 ... ... G-5 F-5 ... C-5 ...  D-5 ... ... ... B-4 ... ... ...  "
    "C-5 ... ... ... ... ... ... ...  ... ... ... ... ... ... ^^^ ...";

// Every section gets its kit and voices from this band through arrange::Fill. The kit letters k,
// s, h and x are the only ones the drum strings in this file use.
arrange::Band BalladBand() {
  arrange::Band band;
  band.kit = {{'k', Kick, DrumNote, 50}, {'s', Snare, DrumNote, 30}, {'h', Hat, DrumNote, 12},
              {'x', Crash, DrumNote, 30}};
  band.bass = Voice{SoftBass, 0, 34};
  band.bassOctave = 3;
  band.harmony = Voice{Piano, 0, 36};
  band.harmonyOctave = 4;
  band.lead = Voice{Flute, -12, 40};  // lead samples sound an octave up
  return band;
}

// Every section starts with the same bass figure, piano figure and vibrato, so sections differ
// only in chords, lead and drums. The intro, bridge, last chorus and ending then override fields
// on the returned copy.
Section Part(std::string_view chords, std::string_view lead, std::string_view drums) {
  Section s;
  s.chords = chords;
  s.drums = drums;
  s.bass = "R.......R...5...";
  s.bassStep = 1;
  s.harmony = Harmony::Figure;
  s.harmonyFigure = PianoFigure;
  s.harmonyStep = 1;
  s.lead = lead;
  s.vibrato = 0x33;
  return s;
}

}  // namespace

void BalladSong(Song& song) {
  song.title = "invitro ballad";
  song.restartPosition = 127;
  {
    using namespace synth;
    song.instruments.push_back(arrange::Make(synth::Kick("soft kick", KickSettings{120, 45, 0.06f, 0.45f, 0.1f, 1.1f}, 31), 64));
    song.instruments.push_back(arrange::Make(synth::Snare("brush", SnareSettings{180, 0.2f, 0.35f, 9, 0.3f}, 32), 64));
    song.instruments.push_back(arrange::Make(synth::Hat("hat", false, 33), 64));
    song.instruments.push_back(arrange::Make(synth::Bass("round bass", Wave::Sine, 64, 0.2f), 64));
    song.instruments.push_back(arrange::Make(synth::Bell("electric piano", 32, 1.0f, 1.3f, 1.6f), 64));
    song.instruments.push_back(arrange::Make(synth::Pad("strings", 16, 256, 5, 0.45f), 40));
    song.instruments.push_back(arrange::Make(synth::PwmLead("soft pulse", 16, 256, 0.3f), 40));
    song.instruments.push_back(arrange::Make(synth::Crash("cymbal", 34), 64));
  }
  const arrange::Band band = BalladBand();
  song.trackNames = {"drums", "bass", "piano", "lead"};
  arrange::Score score(song, 64);
  auto play = [&](std::string name, const Section& s) {
    Bars bars = score.Play(std::move(name));
    arrange::Fill(bars, band, s);
    return bars;
  };

  // The intro has no drums, and once its bass is cleared only the piano figure and IntroHint
  // sound; IntroHint stays silent until its last bar.
  Section intro = Part(VerseChords, IntroHint, "");
  intro.bass = "";
  Bars introBars = play("intro", intro);
  // Speed 6 and tempo 76 are set in the first section, so they are the values the song starts
  // with, and the ending's tempo effects step down from 76.
  arrange::SetSpeedAndTempo(introBars, 6, 76);

  play("verse", Part(VerseChords, Verse, Beat));
  play("chorus", Part(ChorusChords, Chorus, BeatHats));
  // Replay takes the name of a section already played, so the second verse repeats the first
  // instead of writing new bars.
  score.Replay({"verse"});

  Section bridge = Part(BridgeChords, BridgeStrings, Beat);
  // The bridge line goes to the strings pad instead of the band's Flute lead voice.
  bridge.leadInstrument = Strings;
  play("bridge", bridge);
  score.Replay({"chorus"});

  Section big = Part(ChorusChords, Chorus, BeatHats);
  // This string spells out all 64 rows and opens with the crash 'x' where the other chorus drums
  // have the kick.
  big.drums = "x.h.h.h.s.h.h.h.k.h.h.k.s.h.h.h.k.h.h.h.s.h.h.h.k.h.h.k.s.h.h.h.";
  // The last bar ends on B-5 C-6 instead of a key-off, so the line runs on into the ending.
  big.lead =
      "A-5 ... ... G-5 F-5 ... C-5 ...  B-4 ... D-5 G-5 ... ... ... ...  "
      "G-5 ... ... F-5 E-5 ... B-4 ...  C-5 ... E-5 A-5 ... ... B-5 C-6";
  play("last chorus", big);

  // The ending slows down over the last chord and fades.
  Section end = Part(EndChords, Ending, "k.......s.......k.......s.......x...............................");
  end.bass = "R.......R.......";
  Bars endBars = play("ending", end);
  // Clears the piano figure that Fill wrote from row 40 to row 63, so only the rolled chord below
  // sounds there.
  for (int r = 40; r < 64; ++r) endBars.At(r, band.harmonyChannel) = Cell{};
  // Rolls a C chord upward one note every two rows, C-3 at row 32 up to C-5 at row 42, so its last
  // two notes land in the rows just cleared.
  endBars.Line(band.harmonyChannel, 32, 2, Voice{Piano, 0, 36}, "C-3 G-3 C-4 E-4 G-4 C-5");
  // The tempo steps down from the intro's 76 to 66, 56 and 46 at rows 36, 44 and 52, eight rows
  // apart.
  endBars.Effect(36, band.drumChannel, fx::SetSpeedTempo, 66);
  endBars.Effect(44, band.drumChannel, fx::SetSpeedTempo, 56);
  endBars.Effect(52, band.drumChannel, fx::SetSpeedTempo, 46);
  // Lead and bass fade from row 46 over 16 rows, so both reach the end of the fade at row 62.
  endBars.FadeOut(band.leadChannel, 46, 16, 0x01, 2);
  endBars.FadeOut(band.bassChannel, 46, 16, 0x01, 2);
  score.Finish();

  arrange::ScaleVolumes(song, 0.95);  // peaks near -2 dBFS at the intro's master volume
}

}  // namespace invitro::tools::songs
