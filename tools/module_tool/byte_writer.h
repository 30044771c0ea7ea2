// A growing little/big-endian byte buffer that the module writers fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace invitro::tools {

// Multi-byte values are split through U8, so U16 and U32 come out least significant byte first,
// and U16BigEndian reverses the order. Example: U32(0x12345678) appends 78 56 34 12.
class ByteWriter {
 public:
  std::size_t size() const { return bytes_.size(); }
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

  // Only the low eight bits are kept, so U8(0x1FF) and U8(-1) both append 0xFF.
  void U8(int value) { bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF)); }
  void U16(int value) {
    U8(value);
    U8(value >> 8);
  }
  void U32(std::uint32_t value) {
    U16(static_cast<int>(value & 0xFFFF));
    U16(static_cast<int>(value >> 16));
  }
  void U16BigEndian(int value) {
    U8(value >> 8);
    U8(value);
  }
  // Writes text cut or padded with NULs to exactly `width` bytes.
  void Text(std::string_view text, std::size_t width, char pad = '\0') {
    for (std::size_t i = 0; i < width; ++i) {
      U8(i < text.size() ? static_cast<unsigned char>(text[i]) : static_cast<unsigned char>(pad));
    }
  }
  void Raw(std::string_view text) {
    for (char c : text) U8(static_cast<unsigned char>(c));
  }
  void Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }

  // Overwrites a 16/32-bit little-endian value written earlier.
  void PatchU16(std::size_t at, int value) {
    bytes_[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes_[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  }
  // Goes through PatchU16 in the same byte order as U32, so a value patched over a U32 placeholder
  // reads back the way U32 would have written it.
  void PatchU32(std::size_t at, std::uint32_t value) {
    PatchU16(at, static_cast<int>(value & 0xFFFF));
    PatchU16(at + 2, static_cast<int>(value >> 16));
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace invitro::tools
