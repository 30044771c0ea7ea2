// The sound output: 44100 Hz, signed 16-bit, stereo.  The device pulls
// sample frames from one source; the song slots are that source.
#pragma once

#include <cstdint>

namespace invitro {

constexpr int SoundRate = 44100;
constexpr int SoundChannels = 2;

class SoundDevice {
 public:
  // Writes `frames` interleaved stereo sample frames to `out`.
  using Source = void (*)(void* context, std::int16_t* out, int frames);

  virtual ~SoundDevice() = default;
  // Opens the device and starts pulling from source; false when it cannot.
  virtual bool Open(Source source, void* context) = 0;
  // While locked, the source is not being called.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual void Close() = 0;
  // True once the opened output has gone away (a headset unplugged, the
  // sound server stopped): it pulls nothing more until it is closed and
  // opened again.
  virtual bool Removed() const = 0;
};

}  // namespace invitro
