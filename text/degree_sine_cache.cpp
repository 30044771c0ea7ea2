/*
 * Sizes the angle cache's slot table and works out the sine afresh whenever a lookup misses.
 */
#include "text/degree_sine_cache.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "platform/trigonometry.h"
#include "platform/types.h"

namespace invitro {

// Each slot is reset to EmptyBits, so nothing is cached; for example, 180 gives 256 slots, and 0
// or a negative count gives 1.
void DegreeSineCache::Resize(int evenAngles) {
  const auto slots = std::bit_ceil(static_cast<std::size_t>(std::max(evenAngles, 1)));
  slots_.assign(slots, Slot{EmptyBits, 0.0f});
}

float DegreeSineCache::FreshSine(float degrees) { return Sine(DegreesToRadians(degrees)); }

}  // namespace invitro
