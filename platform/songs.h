// Song slots: tracker modules played through libmodplug into one ring per
// slot, each playing slot refilled by a background renderer thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/sound_device.h"

namespace invitro {

class SongSlots {
 public:
  explicit SongSlots(SoundDevice& device);
  ~SongSlots();
  SongSlots(const SongSlots&) = delete;
  SongSlots& operator=(const SongSlots&) = delete;

  // Opens the sound device; false when it cannot be opened.
  bool OpenOutput();
  // The four music operations of the program.  Each returns non-zero on
  // success, 0 when the slot is empty or out of range.
  int LoadModuleFromMemory(int slot, std::span<const std::uint8_t> module);
  int PlayModule(int slot);
  int StopModules(int slot);  // -1: every slot
  int SetModuleOrderPosition(int slot, int position);
  // Stops and frees every slot, then closes the sound device.
  void Close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace invitro
