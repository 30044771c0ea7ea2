// A sound device with no hardware behind it: the caller moves its play
// cursor by a number of sample frames and collects what was played.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/sound_device.h"

namespace invitro {

class VirtualSoundDevice : public SoundDevice {
 public:
  // Called on the advancing thread, outside the device lock, before each
  // step of an Advance (the song slots run their refill rule there).
  using StepHook = void (*)(void* context);
  // The longest step an Advance takes in one pull: half a song ring.
  static constexpr int MaxStepFrames = 25600;

  void FailOpen(bool fail = true) { failOpen_ = fail; }

  bool Open(Source source, void* context) override;
  void Lock() override;
  void Unlock() override;
  void Close() override;
  bool Removed() const override { return removed_.load(); }
  bool IsOpen() const { return open_; }
  // The output goes away: nothing more is pulled until Close and Open.
  void Remove();
  // Calls of Open, failed ones included.
  int OpenAttempts() const { return openAttempts_; }

  void SetStepHook(StepHook hook, void* context);

  // Plays `frames` sample frames: pulls them from the source, in steps of at
  // most MaxStepFrames with the step hook before each, and appends them
  // (interleaved stereo) to Played().  Nothing happens while closed or
  // removed.
  void Advance(int frames);
  const std::vector<std::int16_t>& Played() const { return played_; }
  void ClearPlayed() { played_.clear(); }

 private:
  bool failOpen_ = false;
  int openAttempts_ = 0;
  std::atomic<bool> removed_{false};
  bool open_ = false;
  Source source_ = nullptr;
  void* context_ = nullptr;
  StepHook hook_ = nullptr;
  void* hookContext_ = nullptr;
  std::mutex mutex_;
  std::vector<std::int16_t> played_;
};

}  // namespace invitro
