// A 44100 Hz, 16-bit, stereo WAV file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace invitro::capture {

// `samples` are interleaved left/right.  False when the file cannot be written.
bool WriteWav(const std::string& path, std::span<const std::int16_t> samples);

}  // namespace invitro::capture
