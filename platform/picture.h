// A decoded picture: plain 24-bit colours, row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/types.h"

namespace invitro {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Colour> pixels;  // width * height, row-major, top row first
};

// Decodes a PNG held in memory, reading nothing beyond bytes.size().
// Palette pictures are expanded to RGB; stored values are kept as they are
// (no gamma or colour-space correction); alpha is ignored.  A damaged or
// absurdly large picture gives nullopt.
std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes);

}  // namespace invitro
