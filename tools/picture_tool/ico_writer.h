// Writes Windows icon files (.ico): several sizes of one picture in a file.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"

namespace invitro::art {

// An icon file holding each picture (square, 1 to 256 pixels) as one entry,
// in the order given: up to 48 pixels as an uncompressed 32-bit bitmap,
// larger ones as PNG, the way Windows itself stores them.  Every pixel
// opaque.
std::vector<std::uint8_t> EncodeIco(const std::vector<RgbCanvas>& pictures);

}  // namespace invitro::art
