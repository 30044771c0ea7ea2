/*
 * Turns a Song into the bytes of an XM module in one ByteWriter stream. WriteXm first checks every
 * format limit, so a song that does not fit throws before any byte is written. It then writes the
 * fixed header with a 256-entry order table, every pattern in packed form, and each instrument
 * header followed at once by its sample's delta-coded data. Any optional extension chunks come
 * last. Pattern sizes are not known until a pattern is packed, so a placeholder is written first
 * and patched afterwards.
 */
#include "xm_writer.h"

#include <algorithm>

#include "byte_writer.h"
#include "song_checks.h"

namespace invitro::tools {
namespace {

// 276 is the four-byte length field itself, plus eight 16-bit counts and flags (16 bytes), plus
// the 256-byte order table.
constexpr int HeaderSize = 276;           // counted from offset 60
// Adds up to exactly what WriteInstrument emits before the sample header: 33 header bytes, the
// 96-byte keymap, two 48-byte envelopes, 13 envelope and point bytes, vibrato, fadeout and 22
// reserved bytes.
constexpr int InstrumentHeaderSize = 263;  // with one sample
// Four 32-bit lengths take 12 bytes, six single-byte fields take 6, and the 22-byte name brings
// the total to 40.
constexpr int SampleHeaderSize = 40;
constexpr std::size_t PatternNameBytes = 32;
constexpr std::size_t ChannelNameBytes = 20;

// The pattern header is 9 bytes: the length, the packing byte, the row count and the packed size.
// Every cell starts with a flag byte with bit 0x80 set, followed only by the fields whose bits are
// set, so an empty cell takes a single 0x80 byte.
void WritePattern(ByteWriter& out, const Pattern& pattern, int channels) {
  out.U32(9);
  out.U8(0);  // packing type
  out.U16(pattern.rows);
  // The offset is remembered so the real packed size can be patched in once all rows are written.
  const std::size_t sizeAt = out.size();
  out.U16(0);
  const std::size_t dataStart = out.size();
  for (int row = 0; row < pattern.rows; ++row) {
    for (int channel = 0; channel < channels; ++channel) {
      const Cell& cell = pattern.at(row, channel);
      int flags = 0x80;
      if (cell.note != NoNote) flags |= 0x01;
      if (cell.instrument != 0) flags |= 0x02;
      // A negative volume means the cell has no volume. A volume of 32 is stored as 0x10 + 32 =
      // 0x30.
      if (cell.volume >= 0) flags |= 0x04;
      if (cell.effect != 0) flags |= 0x08;
      if (cell.param != 0) flags |= 0x10;
      out.U8(flags);
      if (flags & 0x01) out.U8(cell.note);
      if (flags & 0x02) out.U8(cell.instrument);
      if (flags & 0x04) out.U8(0x10 + cell.volume);
      if (flags & 0x08) out.U8(cell.effect);
      if (flags & 0x10) out.U8(cell.param);
    }
  }
  const std::size_t packed = out.size() - dataStart;
  if (packed > 0xFFFF) throw std::invalid_argument("pattern too large for XM");
  out.PatchU16(sizeAt, static_cast<int>(packed));
}

// Always writes 12 points (48 bytes), whatever the point count, and pads unused points with zeros
// so the instrument header keeps its fixed size.
void WriteEnvelopePoints(ByteWriter& out, const Envelope& envelope) {
  for (std::size_t i = 0; i < 12; ++i) {
    if (i < envelope.points.size()) {
      out.U16(envelope.points[i].first);
      out.U16(envelope.points[i].second);
    } else {
      out.U16(0);
      out.U16(0);
    }
  }
}

void WriteInstrument(ByteWriter& out, const Instrument& instrument) {
  const Sample& sample = instrument.sample;
  const Envelope& envelope = instrument.volumeEnvelope;
  out.U32(InstrumentHeaderSize);
  out.Text(instrument.name, 22);
  out.U8(0);   // type
  out.U16(1);  // one sample
  out.U32(SampleHeaderSize);
  // The 96 keymap entries are all zero, so every note maps to sample 0.
  out.Zeros(96);  // every note plays sample 0
  WriteEnvelopePoints(out, envelope);
  WriteEnvelopePoints(out, Envelope{});  // no panning envelope
  // The volume point count; the zero that follows is the panning point count.
  out.U8(static_cast<int>(envelope.points.size()));
  out.U8(0);
  // A negative (absent) index is written as 0; whether it takes effect is decided only by the type
  // bits below.
  out.U8(std::max(envelope.sustainPoint, 0));
  out.U8(std::max(envelope.loopStart, 0));
  out.U8(std::max(envelope.loopEnd, 0));
  out.Zeros(3);  // panning sustain and loop points
  // Bit 1 turns the envelope on, bit 2 adds sustain and bit 4 adds a loop. For example, an enabled
  // envelope with sustain point 2 and no loop gives 3.
  int volumeType = 0;
  if (envelope.enabled) {
    volumeType |= 1;
    if (envelope.sustainPoint >= 0) volumeType |= 2;
    if (envelope.loopStart >= 0 && envelope.loopEnd >= 0) volumeType |= 4;
  }
  out.U8(volumeType);
  out.U8(0);      // panning envelope off
  out.Zeros(4);   // no auto-vibrato
  out.U16(instrument.fadeout);
  out.Zeros(22);  // reserved, as FT2 writes it

  // Lengths and loop points are stored in bytes, so 16-bit data doubles them: 1000 frames become
  // 2000.
  const int bytesPerFrame = sample.sixteenBit ? 2 : 1;
  out.U32(static_cast<std::uint32_t>(sample.data.size()) * static_cast<std::uint32_t>(bytesPerFrame));
  out.U32(static_cast<std::uint32_t>(sample.loopStart * bytesPerFrame));
  out.U32(static_cast<std::uint32_t>(sample.loopLength * bytesPerFrame));
  out.U8(sample.volume);
  out.U8(sample.finetune);
  // Bit 0 selects a forward loop whenever a loop length is given; bit 0x10 marks 16-bit data.
  out.U8((sample.loopLength > 0 ? 1 : 0) | (sample.sixteenBit ? 0x10 : 0));
  out.U8(sample.panning);
  out.U8(sample.relativeNote);
  out.U8(0);  // delta-coded data
  out.Text(sample.name, 22);
}

// Each value is written as its difference from the previous value. 8-bit samples keep only the
// high byte, so the 16-bit values 256 and 512 become bytes 1 and 2, written as 1 and 1.
void WriteSampleData(ByteWriter& out, const Sample& sample) {
  int previous = 0;
  for (std::int16_t value : sample.data) {
    if (sample.sixteenBit) {
      out.U16(value - previous);
      previous = value;
    } else {
      const int byte = value >> 8;
      out.U8(byte - previous);
      previous = byte;
    }
  }
}

// The id is written raw, with no length prefix, and the data is appended straight to the
// underlying buffer after its length.
void WriteChunk(ByteWriter& out, const char* id, const std::vector<std::uint8_t>& data) {
  out.Raw(id);
  out.U32(static_cast<std::uint32_t>(data.size()));
  out.bytes().insert(out.bytes().end(), data.begin(), data.end());
}

// Every name takes exactly `width` bytes through Text, so three pattern names give a 96-byte
// chunk.
std::vector<std::uint8_t> FixedNames(const std::vector<std::string>& names, std::size_t width) {
  ByteWriter names_out;
  for (const std::string& name : names) names_out.Text(name, width);
  return names_out.take();
}

}  // namespace

std::vector<std::uint8_t> WriteXm(const Song& song) {
  RequireConsistentSong(song);
  Require(song.channels <= 32, song, "XM holds at most 32 channels");
  Require(song.orders.size() <= 256, song, "XM holds at most 256 orders");
  Require(song.patterns.size() <= 256, song, "XM holds at most 256 patterns");
  Require(song.instruments.size() <= 128, song, "XM holds at most 128 instruments");
  Require(song.restartPosition >= 0 && song.restartPosition < 256, song, "restart position out of range");
  // There may be fewer names than patterns.
  Require(song.patternNames.size() <= song.patterns.size(), song, "more pattern names than patterns");
  Require(static_cast<int>(song.channelNames.size()) <= song.channels, song, "more channel names than channels");
  for (const Pattern& pattern : song.patterns) {
    Require(pattern.rows <= 256, song, "XM patterns hold at most 256 rows");
  }
  for (const Instrument& instrument : song.instruments) {
    Require(instrument.volumeEnvelope.points.size() <= 12, song, "XM envelopes hold at most 12 points");
  }

  ByteWriter out;
  out.Raw("Extended Module: ");
  out.Text(song.title, 20);
  out.U8(0x1A);
  out.Text("invitro module tool", 20);
  out.U16(0x0104);
  out.U32(HeaderSize);
  out.U16(static_cast<int>(song.orders.size()));
  out.U16(song.restartPosition);
  out.U16(song.channels);
  out.U16(static_cast<int>(song.patterns.size()));
  out.U16(static_cast<int>(song.instruments.size()));
  out.U16(song.linearFrequencies ? 1 : 0);
  out.U16(song.initialSpeed);
  out.U16(song.initialTempo);
  // The table is always 256 bytes long; entries past the song's orders are zero.
  for (std::size_t i = 0; i < 256; ++i) out.U8(i < song.orders.size() ? song.orders[i] : 0);

  for (const Pattern& pattern : song.patterns) WritePattern(out, pattern, song.channels);
  // Each sample's data must follow its own instrument header directly, before the next instrument
  // starts.
  for (const Instrument& instrument : song.instruments) {
    WriteInstrument(out, instrument);
    WriteSampleData(out, instrument.sample);
  }

  // Chunks are written only after the last sample, and an empty message or empty name list leaves
  // its chunk out.
  if (!song.message.empty()) {
    WriteChunk(out, "text", std::vector<std::uint8_t>(song.message.begin(), song.message.end()));
  }
  if (!song.patternNames.empty()) WriteChunk(out, "PNAM", FixedNames(song.patternNames, PatternNameBytes));
  if (!song.channelNames.empty()) WriteChunk(out, "CNAM", FixedNames(song.channelNames, ChannelNameBytes));
  return out.take();
}

}  // namespace invitro::tools
