#include "text/degree_sine_cache.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "platform/trigonometry.h"
#include "platform/types.h"

namespace invitro {
namespace {

float FreshSine(float degrees) { return Sine(DegreesToRadians(degrees)); }

}  // namespace

void DegreeSineCache::Resize(int evenAngles) {
  const auto slots = std::bit_ceil(static_cast<std::size_t>(std::max(evenAngles, 1)));
  slots_.assign(slots, Slot{EmptyBits, 0.0f});
}

float DegreeSineCache::SineOfDegrees(float degrees) {
  // The comparison is false for NaN.
  if (slots_.empty() || !(degrees >= 0.0f && degrees < 0x1p32f)) return FreshSine(degrees);
  const auto half = static_cast<std::uint32_t>(degrees) >> 1;
  Slot& slot = slots_[half & (slots_.size() - 1)];
  const auto bits = std::bit_cast<std::uint32_t>(degrees);
  if (slot.degreesBits != bits) {
    slot.degreesBits = bits;
    slot.sine = FreshSine(degrees);
  }
  return slot.sine;
}

}  // namespace invitro
