// libFuzzer entry for the picture decoder: any bytes go to DecodePng, which
// must answer with a picture or nullopt and never read, write or leak
// outside what it owns.  This build's decoder ignores chunk CRCs (see
// fuzz/CMakeLists.txt), so mutated bytes reach the decoding itself instead
// of dying at the first checksum.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto picture = invitro::DecodePng(std::span<const std::uint8_t>(data, size));
  if (picture.has_value() &&
      picture->pixels.size() != static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height)) {
    __builtin_trap();  // a picture whose pixels do not fill it
  }
  return 0;
}
