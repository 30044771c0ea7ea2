// Song slots: tracker modules played through libmodplug into one ring per
// slot, each playing slot refilled by a background renderer thread.
//
// A slot's ring holds 204800 bytes of 44100 Hz signed 16-bit stereo, played
// in a loop by the sound device from the slot's play cursor.  PlayModule
// renders the first half on the caller's thread; the renderer refills the
// half the cursor has left, one whole half at a time.
//
// The units the sound code counts in:
//   byte          the ring's unit: sizes, offsets and the play cursor
//                 (SongRingBytes, SongHalfBytes, PlayCursor).
//   sample        one signed 16-bit value for one channel (std::int16_t),
//                 the element of every sound buffer; CopyRing counts these.
//   sample frame  one moment of sound: a sample for each of the two
//                 channels, interleaved, SongBytesPerFrame = 4 bytes; 44100
//                 a second.  A sound device pulls, and VirtualSoundDevice
//                 advances, in sample frames (not to be confused with a
//                 display frame: one 60 Hz display frame lasts 735).
//   half ring     SongHalfBytes = 102400 bytes = 25600 sample frames, about
//                 0.58 s; the renderer refills one whole half at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/sound_device.h"
#include "platform/types.h"

namespace invitro {

class VirtualSoundDevice;

constexpr int SongRingBytes = 204800;
constexpr int SongHalfBytes = SongRingBytes / 2;
constexpr int SongBytesPerFrame = 4;

class SongSlots {
 public:
  explicit SongSlots(SoundDevice& device);
  ~SongSlots();
  SongSlots(const SongSlots&) = delete;
  SongSlots& operator=(const SongSlots&) = delete;

  // Opens the sound device; false when it cannot be opened.
  bool OpenOutput();
  // Looks after an opened output that went away: it is closed, and once a
  // second after that the default output is opened again, until that
  // works.  The slots carry on meanwhile (songs switch, stop, start), and
  // the output plays on from the play cursors.  `milliseconds` is the
  // program's clock, compared by difference so that its wrap does no harm.
  // The platform layer calls this with every present.
  void KeepOutput(std::uint32_t milliseconds);
  // True from a removal until the output is open again.
  bool OutputLost() const;
  // Between two attempts to open the output again.
  static constexpr std::uint32_t ReopenMilliseconds = 1000;
  // The four music operations of the program.  Each returns non-zero on
  // success, 0 when the slot is empty or out of range.  A module that
  // libmodplug cannot read, or would read outside its tables while playing
  // (FindModuleHazard, platform/module_guards.h), leaves its slot empty.
  int LoadModuleFromMemory(int slot, std::span<const std::uint8_t> module);
  int PlayModule(int slot);
  int StopModules(int slot);  // AllSlots: every slot
  int SetModuleOrderPosition(int slot, int position);
  // Stops and frees every slot, then closes the sound device.
  void Close();

  // No renderer threads from now on: whoever drives the slots calls
  // RefillDueHalves often enough instead (the browser page, which has no
  // threads, once per browser frame).  Call before the first PlayModule.
  void RefillOnCallersThread();
  // Offline capture: RefillOnCallersThread, with the refill rule run on the
  // device's thread between the steps of every VirtualSoundDevice Advance,
  // so a capture is the same bit for bit on every run.
  void DriveRefillsFrom(VirtualSoundDevice& device);
  // Runs the refill rule once for every playing slot (what a renderer does
  // after each of its waits).
  void RefillDueHalves();

  // Inspection, for tests and tools.  -1 / false / 0 for an empty or
  // unknown slot.
  int SlotCount() const;
  bool HoldsModule(int slot) const;
  bool IsPlaying(int slot) const;
  bool IsRendering(int slot) const;
  bool StreamPlaying(int slot) const;
  int PlayCursor(int slot) const;         // byte offset in the ring
  int CurrentOrder(int slot) const;       // the player's order (ahead of what is heard)
  int CurrentSpeed(int slot) const;
  int CurrentTempo(int slot) const;
  int RefillCount(int slot) const;        // halves rendered by the refill rule since PlayModule
  // Copies the slot's ring (SongRingBytes / 2 samples) into out.
  bool CopyRing(int slot, std::span<std::int16_t> out) const;

  // The stack the renderer threads ask for, and the size that the last
  // renderer found in force (as the system reports it: pthread_getattr_np,
  // or on Windows the reserved range); 0 before any.
  static std::size_t RendererStackBytes();
  static std::size_t LastRendererStackInForce();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace invitro
