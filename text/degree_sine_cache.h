// The sine of an angle in degrees, Sine(DegreesToRadians(degrees)),
// remembered by the exact angle.  The scroller's wave takes over a thousand
// of these a frame, but its angles are even whole degrees that move on by 2
// a frame together, so after the first frames all but one were asked for
// the frame before.  A hit gives the very bits a fresh evaluation gives,
// since the slot holds the angle it was worked out for.
//
// Slots are made once (`Resize`, at start-up) and only overwritten after:
// a lookup never allocates.  Slot k holds an angle whose half, rounded down,
// is k modulo the slot count, so a run of up to twice the slot count of
// consecutive even angles never evicts itself.  An angle outside
// [0, 2^32), NaN among them, and any angle while there are no slots, is
// worked out afresh every time.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace invitro {

class DegreeSineCache {
 public:
  // Room for a run of `evenAngles` consecutive even angles (at least one
  // slot, rounded up to a power of two), all slots empty.
  void Resize(int evenAngles);
  int SlotCount() const { return static_cast<int>(slots_.size()); }

  float SineOfDegrees(float degrees) {
    // The comparison is false for NaN.
    if (slots_.empty() || !(degrees >= 0.0f && degrees < 0x1p32f)) return FreshSine(degrees);
    Slot& slot = slots_[(static_cast<std::uint32_t>(degrees) >> 1) & (slots_.size() - 1)];
    // (std::memcpy: the browser build's library has no std::bit_cast.)
    std::uint32_t bits;
    std::memcpy(&bits, &degrees, sizeof bits);
    if (slot.degreesBits != bits) {
      slot.degreesBits = bits;
      slot.sine = FreshSine(degrees);
    }
    return slot.sine;
  }

 private:
  struct Slot {
    std::uint32_t degreesBits;  // the angle's bits; EmptyBits: none yet
    float sine;
  };
  // A NaN's bits: no angle the slots take has them.
  static constexpr std::uint32_t EmptyBits = 0xFFFFFFFFu;

  static float FreshSine(float degrees);

  std::vector<Slot> slots_;
};

}  // namespace invitro
