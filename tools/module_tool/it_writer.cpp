/*
 * Turns a Song into Impulse Tracker bytes in one pass. WriteIt checks the format's limits, writes
 * the header, channel pans, volumes and orders, and reserves a table of four-byte offsets. It then
 * appends instruments, sample headers and packed patterns, patching each table slot as its block
 * begins; sample data comes last, and its pointers are patched afterwards. Cells go through
 * Translate and TranslateEffect, and an effect with no mapping stops the write through Require.
 */
#include "it_writer.h"

#include <algorithm>
#include <array>

#include "byte_writer.h"
#include "song_checks.h"

namespace invitro::tools {
namespace {

constexpr int EndOfSong = 255;
constexpr int ItNoteOff = 255;

// IT commands are letter numbers: 'A' is 1, 'J' is 10, 'T' is 20.
int Letter(char c) { return c - 'A' + 1; }

struct ItCommand {
  int command = 0;  // 0 = none, 1 = A ...
  int param = 0;
};

// Translates one ProTracker-numbered effect; a Cxx set volume is handled by
// the caller (it moves to the volume column).
ItCommand TranslateEffect(const Song& song, std::uint8_t effect, std::uint8_t param) {
  // High and low parameter nibbles: 0x3A gives x 3 and y 10.
  const int x = param >> 4;
  const int y = param & 0x0F;
  switch (effect) {
    // A zero arpeggio parameter means no effect, so no J command is written.
    case fx::Arpeggio: return param ? ItCommand{Letter('J'), param} : ItCommand{};
    case fx::PortaUp: return {Letter('F'), param};
    case fx::PortaDown: return {Letter('E'), param};
    case fx::TonePorta: return {Letter('G'), param};
    case fx::Vibrato: return {Letter('H'), param};
    case 0x5: return {Letter('L'), param};
    case 0x6: return {Letter('K'), param};
    case 0x7: return {Letter('R'), param};
    case 0x8: return {Letter('X'), param};
    case 0x9: return {Letter('O'), param};
    // Only one slide direction is kept: a nonzero up nibble drops the down one, so 0x35 becomes
    // 0x30 and 0x05 stays 0x05.
    case fx::VolumeSlide: return {Letter('D'), x ? (x << 4) : y};
    case fx::PositionJump: return {Letter('B'), param};
    // The break row is two decimal digits in ProTracker but a plain number in IT: 0x12 becomes row
    // 12.
    case fx::PatternBreak: return {Letter('C'), x * 10 + y};
    case fx::SetSpeedTempo:
      Require(param != 0, song, "F00 has no meaning in IT");
      // Values below 0x20 are speeds, the rest tempos: 0x06 becomes A06, and 0x54 becomes T with
      // 84.
      return param < 0x20 ? ItCommand{Letter('A'), param} : ItCommand{Letter('T'), param};
    case fx::Extended:
      // Exy sub-commands become fine porta F/E, pattern loop SBx, pan S8x, retrigger Q, fine
      // volume slides DxF/DFx, note cut SCx, note delay SDx and pattern delay SEx.
      switch (x) {
        case 0x1: return {Letter('F'), 0xF0 | y};
        case 0x2: return {Letter('E'), 0xF0 | y};
        case 0x6: return {Letter('S'), 0xB0 | y};
        case 0x8: return {Letter('S'), 0x80 | y};
        case 0x9: return {Letter('Q'), y};
        case 0xA: return {Letter('D'), (y << 4) | 0x0F};
        case 0xB: return {Letter('D'), 0xF0 | y};
        case 0xC: return {Letter('S'), 0xC0 | y};
        case 0xD: return {Letter('S'), 0xD0 | y};
        case 0xE: return {Letter('S'), 0xE0 | y};
        default: break;
      }
      break;
    default: break;
  }
  // Any effect or Exy sub-command not handled above ends here and is reported through Require.
  Require(false, song, "effect " + std::to_string(effect) + " has no IT translation");
  return {};
}

struct ItCell {
  int note = -1;  // -1 = none
  int instrument = 0;
  int volume = -1;
  ItCommand command;
};

ItCell Translate(const Song& song, const Cell& cell) {
  ItCell it;
  if (cell.note == KeyOff) {
    it.note = ItNoteOff;
  } else if (cell.note != NoNote) {
    // Song notes count from 1 and IT notes from 0, and the added 12 lifts each note an octave: a
    // cell note of 49 is written as 60.
    it.note = cell.note - 1 + 12;  // XM C-4 is IT C-5
  }
  it.instrument = cell.instrument;
  it.volume = cell.volume;
  if (cell.effect == fx::SetVolume) {
    // The volume column takes one value, so a cell may not carry both; a Cxx above 64 is clamped
    // to 64.
    Require(cell.volume < 0, song, "a cell has both a volume and a Cxx set volume");
    it.volume = std::min<int>(cell.param, 64);
  } else if (cell.HasEffect()) {
    it.command = TranslateEffect(song, cell.effect, cell.param);
  }
  return it;
}

void WritePattern(const Song& song, ByteWriter& out, const Pattern& pattern) {
  // The header is the packed length (written as 0 and patched at the end), the row count and four
  // reserved bytes.
  Require(pattern.rows <= 200, song, "IT patterns hold at most 200 rows");
  const std::size_t lengthAt = out.size();
  out.U16(0);
  out.U16(pattern.rows);
  out.Zeros(4);
  const std::size_t dataStart = out.size();

  // Each channel's last mask and values; -1 matches no real value, so a channel's first cell
  // writes everything in full.
  struct Last {
    int mask = -1, note = -1, instrument = -1, volume = -1, command = -1, param = -1;
  };
  std::vector<Last> last(static_cast<std::size_t>(song.channels));
  for (int row = 0; row < pattern.rows; ++row) {
    for (int channel = 0; channel < song.channels; ++channel) {
      const ItCell cell = Translate(song, pattern.at(row, channel));
      Last& l = last[channel];
      int mask = 0;
      // A field equal to the channel's last value sets its high 'same' bit (0x10 to 0x80) and is
      // not written again; otherwise its low bit (0x01 to 0x08) is set and the value follows.
      if (cell.note >= 0) mask |= (cell.note == l.note) ? 0x10 : 0x01;
      if (cell.instrument > 0) mask |= (cell.instrument == l.instrument) ? 0x20 : 0x02;
      if (cell.volume >= 0) mask |= (cell.volume == l.volume) ? 0x40 : 0x04;
      if (cell.command.command > 0) {
        mask |= (cell.command.command == l.command && cell.command.param == l.param) ? 0x80 : 0x08;
      }
      if (mask == 0) continue;
      // An unchanged mask is implied by the bare channel byte; bit 7 there says a new mask
      // follows, so channel 2 with a new mask 0x03 writes 0x83, 0x03, note, instrument.
      if (mask == l.mask) {
        out.U8(channel + 1);
      } else {
        out.U8((channel + 1) | 0x80);
        out.U8(mask);
        l.mask = mask;
      }
      if (mask & 0x01) out.U8(l.note = cell.note);
      if (mask & 0x02) out.U8(l.instrument = cell.instrument);
      if (mask & 0x04) out.U8(l.volume = cell.volume);
      if (mask & 0x08) {
        out.U8(l.command = cell.command.command);
        out.U8(l.param = cell.command.param);
      }
    }
    out.U8(0);  // end of row
  }
  const std::size_t packed = out.size() - dataStart;
  Require(packed <= 0xFFFF, song, "pattern too large for IT");
  out.PatchU16(lengthAt, static_cast<int>(packed));
}

// Flags are bit 0 on, bit 1 loop and bit 2 sustain. A missing index (-1) is written as 0 with its
// flag clear, and the one sustain point fills both sustain bytes. Twenty-five three-byte nodes
// (value, then tick) always follow.
void WriteEnvelope(ByteWriter& out, const Envelope& envelope) {
  int flags = 0;
  if (envelope.enabled) {
    flags |= 1;
    if (envelope.loopStart >= 0 && envelope.loopEnd >= 0) flags |= 2;
    if (envelope.sustainPoint >= 0) flags |= 4;
  }
  out.U8(flags);
  out.U8(static_cast<int>(envelope.points.size()));
  out.U8(std::max(envelope.loopStart, 0));
  out.U8(std::max(envelope.loopEnd, 0));
  out.U8(std::max(envelope.sustainPoint, 0));
  out.U8(std::max(envelope.sustainPoint, 0));
  for (std::size_t i = 0; i < 25; ++i) {
    if (i < envelope.points.size()) {
      out.U8(envelope.points[i].second);
      out.U16(envelope.points[i].first);
    } else {
      out.Zeros(3);
    }
  }
  out.U8(0);
}

void WriteInstrument(ByteWriter& out, const Instrument& instrument, int sampleNumber) {
  out.Raw("IMPI");
  out.Zeros(12);  // DOS file name
  out.U8(0);
  out.U8(0);  // new note action: cut
  out.U8(0);  // duplicate check off
  out.U8(0);
  // XM fadeout is divided by 32 and capped at 256: 400 becomes 12.
  out.U16(std::min(instrument.fadeout / 32, 256));
  out.U8(0);   // pitch-pan separation
  out.U8(60);  // pitch-pan centre C-5
  out.U8(128);  // global volume
  out.U8(32 | 128);  // default pan not used: the channel pan stands
  out.U8(0);    // random volume
  out.U8(0);    // random pan
  out.U16(0x0214);
  out.U8(1);  // samples
  out.U8(0);
  out.Text(instrument.name, 26);
  out.U8(0);     // filter cutoff off
  out.U8(0);     // filter resonance off
  out.U8(0);     // MIDI channel
  out.U8(0xFF);  // MIDI program
  out.U16(0xFFFF);  // MIDI bank
  // Every note maps to itself and to this instrument's only sample.
  for (int note = 0; note < 120; ++note) {
    out.U8(note);
    out.U8(sampleNumber);
  }
  WriteEnvelope(out, instrument.volumeEnvelope);
  WriteEnvelope(out, Envelope{});
  WriteEnvelope(out, Envelope{});
  out.Zeros(4);
}

}  // namespace

std::vector<std::uint8_t> WriteIt(const Song& song) {
  RequireConsistentSong(song);
  Require(song.channels <= 64, song, "IT holds at most 64 channels");
  Require(song.orders.size() <= 255, song, "IT holds at most 255 orders before the end marker");
  Require(song.patterns.size() <= 200, song, "IT holds at most 200 patterns");
  Require(song.instruments.size() <= 99, song, "IT holds at most 99 instruments");
  Require(song.globalVolume >= 0 && song.globalVolume <= 64, song, "global volume outside 0..64");
  for (const Instrument& instrument : song.instruments) {
    Require(instrument.volumeEnvelope.points.size() <= 25, song, "IT envelopes hold at most 25 points");
  }

  // The count includes the 255 end marker: 10 orders are stored as 11.
  const int orderCount = static_cast<int>(song.orders.size()) + 1;  // with the end marker
  const int instrumentCount = static_cast<int>(song.instruments.size());
  const int patternCount = static_cast<int>(song.patterns.size());

  ByteWriter out;
  out.Raw("IMPM");
  out.Text(song.title, 26);
  out.U8(4);   // row highlight: beat
  out.U8(16);  // row highlight: bar
  out.U16(orderCount);
  out.U16(instrumentCount);
  out.U16(instrumentCount);  // one sample per instrument
  out.U16(patternCount);
  out.U16(0x0214);  // made with
  out.U16(0x0214);  // compatible with
  out.U16(0x01 | 0x04 | (song.linearFrequencies ? 0x08 : 0));  // stereo, instruments, slides
  out.U16(0);       // no message
  out.U8(song.globalVolume * 2);  // IT counts global volume to 128
  out.U8(48);  // mixing volume
  out.U8(song.initialSpeed);
  out.U8(song.initialTempo);
  out.U8(128);  // panning separation
  out.U8(0);    // pitch wheel depth
  out.U16(0);   // message length
  out.U32(0);   // message offset
  out.U32(0);
  // Pan bytes run from 0 to 64, and +128 disables a channel; song channels go left, right, right,
  // left (16, 48, 48, 16) in each group of four.
  for (int channel = 0; channel < 64; ++channel) {
    if (channel >= song.channels) {
      out.U8(32 | 128);  // disabled
    } else {
      // Alternate left and right as the classic four-channel layout does.
      out.U8((channel % 4 == 0 || channel % 4 == 3) ? 16 : 48);
    }
  }
  for (int channel = 0; channel < 64; ++channel) out.U8(64);
  for (int order : song.orders) out.U8(order);
  out.U8(EndOfSong);

  // The offset table holds instruments, then samples, then patterns, four bytes each;
  // patchNextOffset fills the slots in sequence, so the three loops below must keep this order.
  const std::size_t offsetsAt = out.size();
  out.Zeros(static_cast<std::size_t>(instrumentCount * 2 + patternCount) * 4);
  std::size_t slot = offsetsAt;
  auto patchNextOffset = [&](std::size_t value) {
    out.PatchU32(slot, static_cast<std::uint32_t>(value));
    slot += 4;
  };

  for (int i = 0; i < instrumentCount; ++i) {
    patchNextOffset(out.size());
    WriteInstrument(out, song.instruments[i], i + 1);
  }
  // Where each sample header's data pointer lies; patched once the data's position after the
  // patterns is known.
  std::vector<std::size_t> pointerAt;
  for (int i = 0; i < instrumentCount; ++i) {
    patchNextOffset(out.size());
    const Sample& sample = song.instruments[i].sample;
    out.Raw("IMPS");
    out.Zeros(12);
    out.U8(0);
    out.U8(64);  // global volume
    int flags = sample.data.empty() ? 0 : 0x01;
    if (sample.sixteenBit) flags |= 0x02;
    if (sample.loopLength > 0) flags |= 0x10;
    out.U8(flags);
    out.U8(sample.volume);
    out.Text(sample.name, 26);
    out.U8(0x01);  // signed samples
    // Song panning is divided by 4 and capped at 64: 128 becomes 32.
    out.U8(sample.panning / 4 > 64 ? 64 : sample.panning / 4);  // bit 7 clear: pan not forced
    out.U32(static_cast<std::uint32_t>(sample.data.size()));
    out.U32(static_cast<std::uint32_t>(sample.loopStart));
    // IT stores the loop end: start 100 with length 50 gives 150.
    out.U32(static_cast<std::uint32_t>(sample.loopStart + sample.loopLength));
    out.U32(static_cast<std::uint32_t>(sample.c5Speed));
    out.U32(0);
    out.U32(0);
    pointerAt.push_back(out.size());
    out.U32(0);
    out.Zeros(4);  // no auto-vibrato
  }
  for (const Pattern& pattern : song.patterns) {
    patchNextOffset(out.size());
    WritePattern(song, out, pattern);
  }
  // 16-bit samples are written whole; 8-bit ones keep each value's high byte.
  for (int i = 0; i < instrumentCount; ++i) {
    const Sample& sample = song.instruments[i].sample;
    out.PatchU32(pointerAt[i], static_cast<std::uint32_t>(out.size()));
    for (std::int16_t value : sample.data) {
      if (sample.sixteenBit) {
        out.U16(value);
      } else {
        out.U8(value >> 8);
      }
    }
  }
  return out.take();
}

}  // namespace invitro::tools
