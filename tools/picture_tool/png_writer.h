// Writes PNG files chunk by chunk, in exactly the order asked for, so each
// picture carries the chunk layout the intro's pictures are known by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace invitro::art {

// The ancillary and palette chunks a picture may carry between IHDR and IDAT.
enum class Chunk { Srgb, Gamma, Palette, PhysicalSize, Text };

// The tool's name as written into every tEXt chunk.
inline constexpr const char* SoftwareName = "invitro picture_tool";

// An 8-bit RGB picture (colour type 2).
std::vector<std::uint8_t> EncodeRgbPng(const RgbCanvas& canvas, const std::vector<Chunk>& chunks);

// An 8-bit palette picture (colour type 3) with exactly the palette given.
std::vector<std::uint8_t> EncodePalettePng(const IndexCanvas& canvas, const std::vector<Rgb>& palette,
                                           const std::vector<Chunk>& chunks);

// Writes bytes to path; false when the file cannot be written.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace invitro::art
