// Writes a picture in the form the intro embeds: bit depth 8, a palette
// (colour type 3) when it has at most 256 colours, else RGB (colour type 2);
// no alpha, no tRNS, no ancillary chunk, not interlaced.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace invitro::tools {

struct EmbeddedPng {
  std::vector<std::uint8_t> bytes;
  int colourType = 0;
  int colours = 0;  // how many different colours it holds
};

// The picture encoded by libpng, then decoded again by the intro's own
// DecodePng: nothing, and a sentence in *error, unless that gives back
// exactly these pixels.  The same pixels always give the same bytes.
std::optional<EmbeddedPng> EncodeEmbeddedPng(int width, int height, const std::vector<Colour>& pixels,
                                             std::string* error);

}  // namespace invitro::tools
