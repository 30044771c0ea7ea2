/*
 * Renders a Song as plain text for diffing. DumpSong writes the header fields, the instruments
 * with a hash of their data, the order list, and then each pattern as a grid with one column per
 * channel. The helpers here format names, cells, envelopes and hashes. Which lines appear depends
 * on song.format, and fields a format ignores are left out. Names shown for patterns and channels
 * prefer the dump-only section and track names over the names an XM file carries.
 */
#include "song_dump.h"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace invitro::tools {
namespace {

// This matches CellText's fixed output: three note characters, then " 07", " 38" and " F21" add 3,
// 3 and 4 characters.
constexpr int CellWidth = 13;  // "C-5 07 38 F21"

std::string FormatName(ModuleFormat format) {
  switch (format) {
    case ModuleFormat::Xm: return "XM 1.04";
    case ModuleFormat::It: return "IT";
    case ModuleFormat::Mod31: return "MOD, 31 samples";
    case ModuleFormat::Mod15: return "MOD, 15 samples";
  }
  return "?";
}

// Output longer than 255 characters is cut off by snprintf, which still leaves the buffer
// terminated.
std::string Printf(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

std::string NoteName(std::uint8_t note) {
  static constexpr std::string_view Names[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                 "F#", "G-", "G#", "A-", "A#", "B-"};
  // These two cases are checked before the index is taken; otherwise key off (97) would print as
  // C-8.
  if (note == NoNote) return "...";
  if (note == KeyOff) return "^^^";
  const int index = note - 1;
  // Note 49 gives index 48, so "C-" plus octave digit 4 makes "C-4". Notes 1 to 96 give octaves 0
  // to 7.
  return std::string(Names[index % 12]) + static_cast<char>('0' + index / 12);
}

std::string CellText(const Cell& cell) {
  std::string text = NoteName(cell.note);
  // Instrument and volume print as two decimal digits, and the effect as one hex digit plus a
  // two-digit hex parameter. A cell with effect 0 and parameter 0 shows "...".
  text += cell.instrument != 0 ? Printf(" %02d", cell.instrument) : " ..";
  text += cell.volume >= 0 ? Printf(" %02d", cell.volume) : " ..";
  text += cell.HasEffect() ? Printf(" %X%02X", cell.effect, cell.param) : " ...";
  return text;
}

// FNV-1a over the sample frames: a changed sound shows as a changed number.
std::uint32_t SampleHash(const std::vector<std::int16_t>& data) {
  // This is the FNV-1a 32-bit offset basis. Each frame feeds its low byte and then its high byte,
  // each xored in and then multiplied by the FNV prime.
  std::uint32_t hash = 2166136261u;
  for (std::int16_t value : data) {
    const auto bits = static_cast<std::uint16_t>(value);
    for (int shift : {0, 8}) {
      hash ^= (bits >> shift) & 0xFFu;
      hash *= 16777619u;
    }
  }
  return hash;
}

std::string EnvelopeText(const Instrument& instrument) {
  const Envelope& envelope = instrument.volumeEnvelope;
  if (!envelope.enabled) return "none";
  std::string text;
  // Points read as tick:value pairs separated by spaces, e.g. "0:64 10:32". The optional sustain
  // and loop parts follow, and the fadeout is always last.
  for (const auto& [tick, value] : envelope.points) text += Printf("%s%d:%d", text.empty() ? "" : " ", tick, value);
  if (envelope.sustainPoint >= 0) text += Printf(", sustain at point %d", envelope.sustainPoint);
  if (envelope.loopStart >= 0) text += Printf(", loop points %d-%d", envelope.loopStart, envelope.loopEnd);
  return text + Printf(", fadeout %d", instrument.fadeout);
}

std::string PatternName(const Song& song, std::size_t pattern) {
  // A non-empty section name wins. An empty one falls through to the PNAM name, and a pattern with
  // neither gets "".
  if (pattern < song.sectionNames.size() && !song.sectionNames[pattern].empty()) return song.sectionNames[pattern];
  if (pattern < song.patternNames.size()) return song.patternNames[pattern];
  return "";
}

std::string TrackName(const Song& song, int channel) {
  const auto index = static_cast<std::size_t>(channel);
  // A track name wins whenever one exists for the channel, even an empty one. Otherwise the CNAM
  // name is used, then "channel N".
  if (index < song.trackNames.size()) return song.trackNames[index];
  if (index < song.channelNames.size()) return song.channelNames[index];
  return Printf("channel %d", channel);
}

// Each CR or LF in the text starts a new output line indented by the label's width, so a
// multi-line message lines up under its first line.
void AppendLines(std::string& out, std::string_view label, std::string_view text) {
  out += label;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      out += "\n";
      out += std::string(label.size(), ' ');
    } else {
      out += c;
    }
  }
  out += "\n";
}

}  // namespace

std::string DumpSong(const Song& song) {
  std::string out;
  out += "title     " + song.title + "\n";
  out += "format    " + FormatName(song.format) + "\n";
  out += Printf("channels  %d\n", song.channels);
  out += Printf("speed     %d\ntempo     %d\n", song.initialSpeed, song.initialTempo);
  out += Printf("restart   %d\n", song.restartPosition);
  if (song.format == ModuleFormat::Xm || song.format == ModuleFormat::It) {
    out += Printf("global    %d\n", song.globalVolume);
  }
  if (song.format == ModuleFormat::Xm) out += song.linearFrequencies ? "pitch     linear\n" : "pitch     Amiga\n";
  if (!song.message.empty()) AppendLines(out, "message   ", song.message);
  if (!song.patternNames.empty()) {
    out += "pattern names (PNAM)";
    for (const std::string& name : song.patternNames) out += " \"" + name + "\"";
    out += "\n";
  }
  if (!song.channelNames.empty()) {
    out += "channel names (CNAM)";
    for (const std::string& name : song.channelNames) out += " \"" + name + "\"";
    out += "\n";
  }

  out += "\ninstruments\n";
  for (std::size_t i = 0; i < song.instruments.size(); ++i) {
    const Instrument& instrument = song.instruments[i];
    const Sample& s = instrument.sample;
    // Instruments are numbered from 1, as cells name them.
    out += Printf("%02zu %-22s %6zu frames", i + 1, ("\"" + instrument.name + "\"").c_str(), s.data.size());
    out += s.loopLength > 0 ? Printf(", loop %d+%d", s.loopStart, s.loopLength) : std::string(", no loop");
    out += Printf(", volume %d", s.volume);
    switch (song.format) {
      case ModuleFormat::Xm:
        out += Printf(", finetune %d, relative note %d, %s, panning %d", s.finetune, s.relativeNote,
                      s.sixteenBit ? "16-bit" : "8-bit", s.panning);
        break;
      case ModuleFormat::It:
        out += Printf(", C-5 at %d Hz, %s, panning %d", s.c5Speed, s.sixteenBit ? "16-bit" : "8-bit", s.panning);
        break;
      case ModuleFormat::Mod31:
      case ModuleFormat::Mod15: out += Printf(", finetune %d", s.finetune); break;
    }
    out += Printf(", data %08x\n", SampleHash(s.data));
    if (song.format == ModuleFormat::Xm || song.format == ModuleFormat::It) {
      out += "   envelope " + EnvelopeText(instrument) + "\n";
    }
  }

  out += Printf("\norders (%zu)\n", song.orders.size());
  for (std::size_t order = 0; order < song.orders.size(); ++order) {
    const int pattern = song.orders[order];
    const std::string name = PatternName(song, static_cast<std::size_t>(pattern));
    out += Printf("%3zu  pattern %2d", order, pattern) + (name.empty() ? "" : "  " + name) + "\n";
  }

  for (std::size_t p = 0; p < song.patterns.size(); ++p) {
    const Pattern& pattern = song.patterns[p];
    const std::string name = PatternName(song, p);
    std::string played;
    for (std::size_t order = 0; order < song.orders.size(); ++order) {
      // Collects every order that plays this pattern; a pattern no order names is marked "never
      // played".
      if (song.orders[order] == static_cast<int>(p)) played += Printf(" %zu", order);
    }
    out += Printf("\npattern %zu", p) + (name.empty() ? "" : " \"" + name + "\"") +
           Printf(", %d rows, ", pattern.rows) + (played.empty() ? "never played" : "at orders" + played) + "\n";
    std::string header = "   ";
    for (int c = 0; c < song.channels; ++c) {
      std::string title = TrackName(song, c);
      // Titles are padded or cut to the cell width so the header bars line up with the cell
      // columns.
      title.resize(CellWidth, ' ');
      header += " | " + title;
    }
    // Trailing spaces left by the last padded title are trimmed.
    out += header.substr(0, header.find_last_not_of(' ') + 1) + "\n";
    for (int r = 0; r < pattern.rows; ++r) {
      out += Printf("%02d ", r);
      for (int c = 0; c < song.channels; ++c) out += " | " + CellText(pattern.at(r, c));
      out += "\n";
    }
  }
  return out;
}

}  // namespace invitro::tools
