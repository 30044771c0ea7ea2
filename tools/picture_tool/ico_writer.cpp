#include "ico_writer.h"

#include <cstddef>

#include "png_writer.h"

namespace invitro::art {
namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutU16(out, value & 0xffffu);
  PutU16(out, value >> 16);
}

// A bitmap entry: the header says twice the height (the colour rows, then
// the transparency mask), rows run bottom-up, pixels are blue, green, red,
// alpha, and the mask (all clear: opaque) pads each row to 32 bits.
std::vector<std::uint8_t> EncodeBitmap(const RgbCanvas& picture) {
  const auto width = static_cast<std::uint32_t>(picture.width);
  const auto height = static_cast<std::uint32_t>(picture.height);
  const std::uint32_t maskRow = (width + 31) / 32 * 4;
  std::vector<std::uint8_t> out;
  PutU32(out, 40);  // header size
  PutU32(out, width);
  PutU32(out, height * 2);
  PutU16(out, 1);   // planes
  PutU16(out, 32);  // bits per pixel
  PutU32(out, 0);   // uncompressed
  PutU32(out, width * height * 4 + maskRow * height);
  for (int i = 0; i < 4; ++i) PutU32(out, 0);  // resolution and palette: none
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgb c = picture.At(x, y);
      out.insert(out.end(), {c.b, c.g, c.r, 0xff});
    }
  }
  out.insert(out.end(), static_cast<std::size_t>(maskRow * height), 0);
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeIco(const std::vector<RgbCanvas>& pictures) {
  std::vector<std::vector<std::uint8_t>> entries;
  for (const RgbCanvas& picture : pictures) {
    entries.push_back(picture.width <= 48 ? EncodeBitmap(picture) : EncodeRgbPng(picture, {}));
  }
  std::vector<std::uint8_t> out;
  PutU16(out, 0);  // reserved
  PutU16(out, 1);  // an icon, not a cursor
  PutU16(out, static_cast<std::uint32_t>(pictures.size()));
  auto offset = static_cast<std::uint32_t>(6 + 16 * pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // Sizes are one byte each; 0 stands for 256.
    out.push_back(static_cast<std::uint8_t>(pictures[i].width & 0xff));
    out.push_back(static_cast<std::uint8_t>(pictures[i].height & 0xff));
    out.push_back(0);  // no palette
    out.push_back(0);  // reserved
    PutU16(out, 1);    // planes
    PutU16(out, 32);   // bits per pixel
    PutU32(out, static_cast<std::uint32_t>(entries[i].size()));
    PutU32(out, offset);
    offset += static_cast<std::uint32_t>(entries[i].size());
  }
  for (const auto& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
  return out;
}

}  // namespace invitro::art
