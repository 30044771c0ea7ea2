/*
 * Turns a checked Song into ProTracker MOD bytes in file order. WriteMod first validates the whole
 * song. It then writes the title, one 30-byte header per sample slot (through WriteSampleHeader),
 * the order table, the optional "M.K." tag, every pattern (through WritePattern) and last the
 * sample bodies. Each Require throws on the first mismatch, so a song that does not fit yields no
 * bytes. ModPeriod maps Song notes onto the same period table the pattern writer uses.
 */
#include "mod_writer.h"

#include <algorithm>
#include <array>

#include "byte_writer.h"
#include "song_checks.h"

namespace invitro::tools {
namespace {

// Periods of the five octaves C-2 .. B-6 in XM numbering (ProTracker's
// extended octave 0, its octaves 1 to 3, and extended octave 4).
constexpr std::array<int, 60> Periods = {
    1712, 1616, 1525, 1440, 1357, 1281, 1209, 1141, 1077, 1017, 961, 907,
    856,  808,  762,  720,  678,  640,  604,  570,  538,  508,  480, 453,
    428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240, 226,
    214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120, 113,
    107,  101,  95,   90,   85,   80,   76,   71,   67,   64,   60,  57};
// Song note 25 is Note(2, 0). With this offset C-4 (note 49) lands on index 24 and period 428, and
// B-6 (note 84) lands on index 59 and period 57.
constexpr int FirstNote = 1 + 2 * 12;  // C-2 in XM numbering has period 1712

constexpr int Rows = 64;
constexpr int Channels = 4;
constexpr int MaxSampleWords = 32768;

// An empty slot (null sample) still takes its full 30 bytes: a blank name, zero length and a
// one-word repeat.
void WriteSampleHeader(ByteWriter& out, const Song& song, const Sample* sample) {
  if (sample == nullptr) {
    out.Zeros(22);
    out.U16BigEndian(0);
    out.U8(0);
    out.U8(0);
    out.U16BigEndian(0);
    out.U16BigEndian(1);
    return;
  }
  Require(sample->finetune >= -8 && sample->finetune <= 7, song, "MOD finetune outside -8..7");
  for (char c : sample->name) {
    Require(static_cast<unsigned char>(c) >= 0x20, song, "sample name \"" + sample->name + "\" is not printable");
  }
  // Lengths are counted in 16-bit words, rounding an odd frame count up. For example, 5 frames
  // give 3 words, which matches the zero byte WriteMod pads after odd data.
  const int words = static_cast<int>((sample->data.size() + 1) / 2);
  Require(words <= MaxSampleWords, song, "sample \"" + sample->name + "\" is longer than 65536 bytes");
  out.Text(sample->name, 22);
  out.U16BigEndian(words);
  // The low nibble keeps the two's-complement finetune: -1 is written as 0xF, -8 as 0x8 and 7 as
  // 0x7.
  out.U8(sample->finetune & 0x0F);
  out.U8(sample->volume);
  if (sample->loopLength > 0) {
    out.U16BigEndian(sample->loopStart / 2);
    // A one-frame loop halves to zero words, so it is raised to 1.
    out.U16BigEndian(std::max(sample->loopLength / 2, 1));
  } else {
    out.U16BigEndian(0);
    out.U16BigEndian(1);
  }
}

void WritePattern(ByteWriter& out, const Song& song, const Pattern& pattern, int index) {
  const std::string where = "pattern " + std::to_string(index);
  Require(pattern.rows == Rows, song, where + " must have 64 rows in MOD");
  for (int row = 0; row < Rows; ++row) {
    for (int channel = 0; channel < Channels; ++channel) {
      const Cell& cell = pattern.at(row, channel);
      int effect = cell.effect;
      int param = cell.param;
      // The volume is folded into effect C before the key-off test, so a cell holding both a
      // volume and a key off is refused as well.
      if (cell.volume >= 0) {
        Require(!cell.HasEffect(), song, where + " has a cell with both a volume and an effect");
        effect = fx::SetVolume;
        param = cell.volume;
      }
      int period = 0;
      if (cell.note == KeyOff) {
        Require(effect == 0 && param == 0, song, where + " has a key off with an effect");
        effect = fx::Extended;
        param = 0xC0;
      } else if (cell.note != NoNote) {
        period = ModPeriod(cell.note);
        Require(period != 0, song, where + " has a note outside MOD's octaves");
      }
      Require(effect <= 0xF, song, where + " has an effect MOD cannot hold");
      // Each cell is four bytes: the high instrument nibble with the top four period bits, the low
      // period byte, the low instrument nibble with the effect, and the parameter. For example,
      // instrument 17 at period 428 (0x1AC) with effect C gives 0x11, 0xAC, 0x1C.
      out.U8((cell.instrument & 0xF0) | (period >> 8));
      out.U8(period & 0xFF);
      out.U8(((cell.instrument & 0x0F) << 4) | effect);
      out.U8(param);
    }
  }
}

}  // namespace

int ModPeriod(std::uint8_t note) {
  // Notes below C-2 make the index negative and are refused here, like notes past B-6.
  const int index = note - FirstNote;
  if (note == NoNote || note == KeyOff || index < 0 || index >= static_cast<int>(Periods.size())) return 0;
  return Periods[index];
}

std::vector<std::uint8_t> WriteMod(const Song& song) {
  RequireConsistentSong(song);
  const bool fifteen = song.format == ModuleFormat::Mod15;
  // With 15 slots the header ends at byte 600 (20 + 15 × 30 + 130). With 31 slots it reaches byte
  // 1080, where "M.K." goes.
  const int sampleSlots = fifteen ? 15 : 31;
  Require(song.format == ModuleFormat::Mod15 || song.format == ModuleFormat::Mod31, song, "not a MOD song");
  Require(song.channels == Channels, song, "MOD songs have 4 channels");
  Require(static_cast<int>(song.instruments.size()) <= sampleSlots, song, "too many samples for this MOD layout");
  Require(song.orders.size() <= 128, song, "MOD holds at most 128 orders");
  Require(song.restartPosition >= 0 && song.restartPosition <= 127, song, "restart byte outside 0..127");
  Require(!song.instruments.empty(), song, "players refuse a MOD without sample data");
  for (char c : song.title) {
    Require(static_cast<unsigned char>(c) >= 0x20, song, "title is not printable");
  }
  Require(song.title.rfind("K:", 0) != 0, song, "a title starting with \"K:\" is taken for another format");
  // After RequireConsistentSong the order list is non-empty and each order names an existing
  // pattern. So max_element has an element to return, and highest + 1 is at most the pattern
  // count.
  const int highest = *std::max_element(song.orders.begin(), song.orders.end());
  Require(highest + 1 == static_cast<int>(song.patterns.size()), song,
          "every pattern must be named by an order (MOD counts patterns from the order list)");
  Require(song.initialSpeed == 6 && song.initialTempo == 125, song,
          "MOD starts at speed 6, 125 BPM: set others with Fxx in the first row");

  ByteWriter out;
  out.Text(song.title, 20);
  bool anySampleData = false;
  for (int i = 0; i < sampleSlots; ++i) {
    const bool present = i < static_cast<int>(song.instruments.size());
    const Sample* sample = present ? &song.instruments[i].sample : nullptr;
    if (sample != nullptr && !sample->data.empty()) anySampleData = true;
    WriteSampleHeader(out, song, sample);
  }
  Require(anySampleData, song, "players refuse a MOD without sample data");
  out.U8(static_cast<int>(song.orders.size()));
  out.U8(song.restartPosition);
  for (std::size_t i = 0; i < 128; ++i) out.U8(i < song.orders.size() ? song.orders[i] : 0);
  if (!fifteen) out.Raw("M.K.");

  for (std::size_t p = 0; p < song.patterns.size(); ++p) {
    WritePattern(out, song, song.patterns[p], static_cast<int>(p));
  }
  for (const Instrument& instrument : song.instruments) {
    const Sample& sample = instrument.sample;
    // Only the top byte of each 16-bit value is kept, which makes the 8-bit sample.
    for (std::int16_t value : sample.data) out.U8(value >> 8);
    if (sample.data.size() % 2 != 0) out.U8(0);
  }
  return out.take();
}

}  // namespace invitro::tools
