// Reads any PNG a paint program writes through libpng's own transforms:
// palette, grey or RGB, with or without alpha or tRNS, 1 to 16 bits,
// interlaced or not, always as 8-bit RGBA.  No gamma is applied and a
// 16-bit channel keeps its high byte, so every stored colour is kept.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace invitro::tools {

struct PngHeader {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGB and alpha
  bool interlaced = false;
  bool hasTrns = false;
  // Whether any pixel can be less than opaque: an alpha channel or tRNS.
  bool HasAlpha() const { return hasTrns || colourType == 4 || colourType == 6; }
};

// "palette", "grey and alpha", ...
std::string ColourTypeWords(int colourType);

struct RgbaPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows top first
};

enum class PngRead { NotPng, Damaged, OtherSize, Read };

// Reads the header; when its size is width x height, the pixels too.  A
// picture of another size is never decoded (OtherSize, header filled).  On
// Damaged, *error holds libpng's message.
PngRead ReadPng(std::span<const std::uint8_t> bytes, int width, int height, PngHeader* header, RgbaPixels* pixels,
                std::string* error);

}  // namespace invitro::tools
