// The real sound output through SDL2's audio device: 44100 Hz, signed
// 16-bit, stereo, pulled by SDL's callback thread.  SDL keeps it playing
// while the window is in the background.  A device that SDL finds
// disconnected reads as stopped: that is a removal.  Its own lock, not
// SDL's, guards the source, so a renderer may lock while the device is
// closed and opened again.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/sound_device.h"

namespace invitro {

class SdlSoundDevice : public SoundDevice {
 public:
  SdlSoundDevice() = default;
  ~SdlSoundDevice() override;
  SdlSoundDevice(const SdlSoundDevice&) = delete;
  SdlSoundDevice& operator=(const SdlSoundDevice&) = delete;

  bool Open(Source source, void* context) override;
  void Lock() override;
  void Unlock() override;
  void Close() override;
  bool Removed() const override;
  // Holds the output still (silence, the callback not called) or lets it
  // play on: a browser tab pauses its music while it is hidden.
  void SetPaused(bool paused);
  // Called on the output's thread before each pull, outside the device's
  // lock, with the sample frames about to be pulled.  None unless set: the
  // browser page, whose one thread also runs the output, refills its songs
  // from here when its own frames stop coming.
  using PullHook = void (*)(void* context, int frames);
  void SetPullHook(PullHook hook, void* context);

 private:
  static void Callback(void* self, std::uint8_t* stream, int length);
  Source source_ = nullptr;
  void* context_ = nullptr;
  PullHook hook_ = nullptr;
  void* hookContext_ = nullptr;
  std::uint32_t device_ = 0;
  std::mutex mutex_;
};

}  // namespace invitro
