// A sound device with no hardware behind it: the caller moves its play
// cursor by a number of sample frames and collects what was played.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/sound_device.h"

namespace invitro {

class VirtualSoundDevice : public SoundDevice {
 public:
  void FailOpen(bool fail = true) { failOpen_ = fail; }

  bool Open(Source source, void* context) override;
  void Lock() override;
  void Unlock() override;
  void Close() override;
  bool IsOpen() const { return open_; }

  // Plays `frames` sample frames: pulls them from the source and appends
  // them (interleaved stereo) to Played().
  void Advance(int frames);
  const std::vector<std::int16_t>& Played() const { return played_; }
  void ClearPlayed() { played_.clear(); }

 private:
  bool failOpen_ = false;
  bool open_ = false;
  Source source_ = nullptr;
  void* context_ = nullptr;
  std::mutex mutex_;
  std::vector<std::int16_t> played_;
};

}  // namespace invitro
