// Writes a back buffer as an 8-bit RGB PNG.
#pragma once

#include <span>
#include <string>

#include "platform/types.h"

namespace invitro::capture {

// False when the file cannot be written.
bool WriteFramePng(const std::string& path, std::span<const Colour> pixels, int width, int height);

}  // namespace invitro::capture
