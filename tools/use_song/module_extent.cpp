/*
 * Computes the byte offset where a module's data ends according to its own header, for ProTracker
 * and Soundtracker MOD, S3M, XM and IT, by following the offsets and lengths each format stores.
 * ModuleExtent chooses the walk by type, and every walk reads through Reader. Reads past the span
 * give 0, so no walk reads outside the bytes however damaged the file is, and a result larger than
 * the file shows the file is cut. An unknown type gives 0.
 */
#include "module_extent.h"

#include <algorithm>

namespace invitro::tools {
namespace {

// Little- and big-endian reads that give 0 past the end: the extent then
// still grows past the file, which is what a cut file shows.
struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t U8(std::size_t at) const { return at < bytes.size() ? bytes[at] : 0; }
  std::size_t U16(std::size_t at) const { return U8(at) | U8(at + 1) << 8; }
  std::size_t U32(std::size_t at) const { return U16(at) | U16(at + 2) << 16; }
  std::size_t U16BigEndian(std::size_t at) const { return U8(at) << 8 | U8(at + 1); }
};

// ProTracker (31 samples, 1084-byte header) or Soundtracker (15, 600):
// the header, as many patterns as the highest order names, the samples.
std::size_t ModExtent(const Reader& r, int samples, int channels) {
  const std::size_t header = samples == 31 ? 1084 : 600;
  const std::size_t orderTable = samples == 31 ? 952 : 472;
  // The song-length byte sits two bytes before the order table and is capped at 128, the table's
  // size.
  const std::size_t songLength = std::min<std::size_t>(r.U8(orderTable - 2), 128);
  std::size_t patterns = 0;
  // The file stores as many patterns as the highest pattern number among the used orders plus one:
  // orders 0, 3, 1 give 4 patterns.
  for (std::size_t o = 0; o < songLength; ++o) patterns = std::max(patterns, r.U8(orderTable + o) + 1);
  // Each pattern is 64 rows of 4 bytes per channel: 4 channels and 4 patterns put the samples at
  // 1084 + 4096 = 5180.
  std::size_t end = header + patterns * 64 * static_cast<std::size_t>(std::max(channels, 1)) * 4;
  // Sample records are 30 bytes each from offset 20; the big-endian value at +22 counts 2-byte
  // words.
  for (int s = 0; s < samples; ++s) end += 2 * r.U16BigEndian(20 + static_cast<std::size_t>(s) * 30 + 22);
  return end;
}

std::size_t S3mExtent(const Reader& r) {
  const std::size_t orders = r.U16(0x20), instruments = r.U16(0x22), patterns = r.U16(0x24);
  // The order list starts at 0x60 and is followed by 16-bit pointers, first for instruments and
  // then for patterns, each counting 16-byte units.
  const std::size_t pointers = 0x60 + orders;
  std::size_t end = pointers + 2 * (instruments + patterns);
  for (std::size_t i = 0; i < instruments; ++i) {
    const std::size_t at = r.U16(pointers + 2 * i) * 16;
    end = std::max(end, at + 0x50);
    if (r.U8(at) != 1) continue;  // not a sample
    // The sample data pointer is split: its high byte is at 0x0D and its low word at 0x0E, again
    // in 16-byte units.
    const std::size_t data = (r.U8(at + 0x0D) << 16 | r.U16(at + 0x0E)) * 16;
    const std::size_t flags = r.U8(at + 0x1F);
    // Flag 4 doubles the length for 16-bit samples, and flag 2 doubles it again for stereo.
    const std::size_t length = r.U32(at + 0x10) * ((flags & 4) ? 2 : 1) * ((flags & 2) ? 2 : 1);
    if (length > 0) end = std::max(end, data + length);
  }
  for (std::size_t p = 0; p < patterns; ++p) {
    const std::size_t at = r.U16(pointers + 2 * (instruments + p)) * 16;
    // A pointer of 0 stands for no pattern; otherwise the first word is the pattern's packed
    // length, counted as at least 2.
    if (at != 0) end = std::max(end, at + std::max<std::size_t>(r.U16(at), 2));
  }
  return end;
}

std::size_t XmExtent(const Reader& r) {
  const std::size_t patterns = r.U16(70), instruments = r.U16(72);
  // The header size stored at 60 counts from offset 60 itself.
  std::size_t at = 60 + r.U32(60);
  // Each pattern adds its header length plus the packed size stored at +7. The loop stops once at
  // passes the end, where reads of 0 would no longer advance it.
  for (std::size_t p = 0; p < patterns && at <= r.bytes.size(); ++p) at += r.U32(at) + r.U16(at + 7);
  for (std::size_t i = 0; i < instruments && at <= r.bytes.size(); ++i) {
    const std::size_t samples = r.U16(at + 27);
    const std::size_t headerSize = samples > 0 ? r.U32(at + 29) : 0;
    std::size_t data = 0;
    // An instrument header counts as at least 29 bytes and each sample header as at least 40. All
    // sample data follows all of an instrument's sample headers, so data is added after the inner
    // loop.
    at += std::max<std::size_t>(r.U32(at), 29);
    for (std::size_t s = 0; s < samples; ++s) {
      data += r.U32(at);
      at += std::max<std::size_t>(headerSize, 40);
    }
    at += data;
  }
  return at;
}

// An IT 2.14 compressed sample: per channel, blocks of 0x8000 (8-bit) or
// 0x4000 (16-bit) samples, each its packed length and the packed bytes.
std::size_t ItCompressedEnd(const Reader& r, std::size_t at, std::size_t length, bool sixteenBit, int channels) {
  const std::size_t perBlock = sixteenBit ? 0x4000 : 0x8000;
  for (int c = 0; c < channels; ++c) {
    // Each block adds its 2-byte length word plus that many packed bytes; the walk stops once at
    // passes the file.
    for (std::size_t left = length; left > 0 && at <= r.bytes.size(); left -= std::min(left, perBlock)) {
      at += 2 + r.U16(at);
    }
  }
  return at;
}

std::size_t ItExtent(const Reader& r) {
  const std::size_t orders = r.U16(0x20), instruments = r.U16(0x22), samples = r.U16(0x24), patterns = r.U16(0x26);
  // Pointers here are 32-bit absolute offsets, placed after the 0xC0-byte header and the order
  // list.
  const std::size_t pointers = 0xC0 + orders;
  std::size_t end = pointers + 4 * (instruments + samples + patterns);
  for (std::size_t i = 0; i < instruments; ++i) end = std::max(end, r.U32(pointers + 4 * i) + 4);
  for (std::size_t s = 0; s < samples; ++s) {
    const std::size_t at = r.U32(pointers + 4 * (instruments + s));
    end = std::max(end, at + 0x50);
    const std::size_t flags = r.U8(at + 0x12);
    const std::size_t length = r.U32(at + 0x30);
    const std::size_t data = r.U32(at + 0x48);
    // Flag 1 marks a sample that has data; flag 8 below marks it compressed.
    if (!(flags & 1) || length == 0) continue;  // no sample data
    const bool sixteenBit = flags & 2;
    const int channels = (flags & 4) ? 2 : 1;
    end = std::max(end, (flags & 8) ? ItCompressedEnd(r, data, length, sixteenBit, channels)
                                    : data + length * (sixteenBit ? 2 : 1) * static_cast<std::size_t>(channels));
  }
  for (std::size_t p = 0; p < patterns; ++p) {
    const std::size_t at = r.U32(pointers + 4 * (instruments + samples + p));
    // A pattern has an 8-byte header whose first word gives its packed length.
    if (at != 0) end = std::max(end, at + 8 + r.U16(at));
  }
  return end;
}

}  // namespace

std::size_t ModuleExtent(std::span<const std::uint8_t> bytes, const std::string& type, int channels) {
  const Reader r{bytes};
  if (type == "mod") return ModExtent(r, 31, channels);
  // 15-sample files are always measured as 4 channels, whatever channels says.
  if (type == "stk" || type == "m15") return ModExtent(r, 15, 4);
  if (type == "s3m") return S3mExtent(r);
  if (type == "xm") return XmExtent(r);
  if (type == "it") return ItExtent(r);
  return 0;
}

}  // namespace invitro::tools
