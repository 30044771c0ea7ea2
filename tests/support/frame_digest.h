// The two digests by which tests and benchmarks tell frames (and sound, and
// files) apart: FNV-1a with 64 bits, either over every byte or over whole
// 32-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/types.h"

namespace invitro::testing {

inline constexpr std::uint64_t FnvOffsetBasis = 14695981039346656037ull;
inline constexpr std::uint64_t FnvPrime = 1099511628211ull;

// Over bytes: each value's bytes in turn, little end first.  What the
// recorded tables hold (tests/golden, bench/frame_digests.txt), so the same
// on every machine.  Pass the digest so far as `h` to go on from it.
template <typename Word>
std::uint64_t ByteDigest(std::span<const Word> words, std::uint64_t h = FnvOffsetBasis) {
  for (const Word w : words) {
    const auto bits = static_cast<std::uint64_t>(w);
    for (std::size_t i = 0; i < sizeof(Word); ++i) h = (h ^ ((bits >> (8 * i)) & 0xFF)) * FnvPrime;
  }
  return h;
}

// Over whole pixels: one step per colour, a quarter of the work, for frames
// compared with frames drawn in the same run.
inline std::uint64_t PixelDigest(std::span<const Colour> pixels, std::uint64_t h = FnvOffsetBasis) {
  for (const Colour c : pixels) h = (h ^ c) * FnvPrime;
  return h;
}

}  // namespace invitro::testing
