/*
 * Opens SDL's default audio output in the format the header declares and feeds it from a source
 * function on SDL's callback thread. Open starts the audio subsystem and then an unpaused device;
 * Close undoes both and forgets the source. Each pull turns the byte count into sample frames,
 * runs the optional pull hook outside the lock, then runs the source under the device's own mutex,
 * which Lock and Unlock let another thread hold while it changes what the source reads.
 */
#include "platform/sdl_sound_device.h"

#include <SDL.h>

namespace invitro {

SdlSoundDevice::~SdlSoundDevice() { Close(); }

bool SdlSoundDevice::Open(Source source, void* context) {
  // A second Open keeps the first device and its source.
  if (device_ != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  source_ = source;
  context_ = context;
  SDL_AudioSpec wanted{};
  wanted.freq = SoundRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = SoundChannels;
  wanted.samples = 1024;
  wanted.callback = &SdlSoundDevice::Callback;
  wanted.userdata = this;
  // No changes allowed: SDL converts to whatever the hardware wants.
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  // Undoing the subsystem start here keeps each SDL_QuitSubSystem in Close paired with one
  // successful Open.
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    source_ = nullptr;
    context_ = nullptr;
    return false;
  }
  // SDL opens devices paused; this starts the callbacks.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlSoundDevice::Callback(void* self, std::uint8_t* stream, int length) {
  auto* device = static_cast<SdlSoundDevice*>(self);
  // With two channels of 16-bit samples, 4096 bytes are 1024 frames.
  const int frames = length / static_cast<int>(SoundChannels * sizeof(std::int16_t));
  if (device->hook_) device->hook_(device->hookContext_, frames);
  std::lock_guard lock(device->mutex_);
  device->source_(device->context_, reinterpret_cast<std::int16_t*>(stream), frames);
}

void SdlSoundDevice::Lock() { mutex_.lock(); }

void SdlSoundDevice::Unlock() { mutex_.unlock(); }

bool SdlSoundDevice::Removed() const {
  // A closed device never reads as removed.
  return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void SdlSoundDevice::SetPaused(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlSoundDevice::SetPullHook(PullHook hook, void* context) {
  hook_ = hook;
  hookContext_ = context;
}

void SdlSoundDevice::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  source_ = nullptr;
  context_ = nullptr;
}

}  // namespace invitro
