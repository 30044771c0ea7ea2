/*
 * Plays the role of a sound device with no hardware behind it. Open stores the pull callback and
 * its context under the mutex, and Advance pulls interleaved stereo frames from that callback in
 * bounded steps, appending them to the played buffer. Remove and Close both stop further pulls,
 * and only a successful Open clears the removed flag again.
 */
#include "platform/virtual_sound_device.h"

#include <algorithm>

namespace invitro {

bool VirtualSoundDevice::Open(Source source, void* context) {
  ++openAttempts_;
  // A forced failure is still counted, and it returns before touching the stored source, so an
  // earlier source and context stay in place.
  if (failOpen_) return false;
  std::lock_guard lock(mutex_);
  source_ = source;
  context_ = context;
  open_ = true;
  removed_.store(false);
  return true;
}

void VirtualSoundDevice::Remove() {
  std::lock_guard lock(mutex_);
  removed_.store(true);
}

void VirtualSoundDevice::Lock() { mutex_.lock(); }

void VirtualSoundDevice::Unlock() { mutex_.unlock(); }

void VirtualSoundDevice::Close() {
  std::lock_guard lock(mutex_);
  open_ = false;
  removed_.store(false);
  source_ = nullptr;
  context_ = nullptr;
}

void VirtualSoundDevice::SetStepHook(StepHook hook, void* context) {
  hook_ = hook;
  hookContext_ = context;
}

void VirtualSoundDevice::Advance(int frames) {
  while (frames > 0) {
    // Steps are cut at MaxStepFrames, so Advance(60000) pulls 25600, 25600 and then 8800 frames.
    const int step = std::min(frames, MaxStepFrames);
    // The hook runs before the lock is taken, so it can call Lock, Open or Close without blocking
    // on the non-recursive mutex.
    if (hook_) hook_(hookContext_);
    std::lock_guard lock(mutex_);
    // This is checked on every step, so a Remove or Close made by the hook ends the Advance
    // between steps, and the frames already pulled stay in played_.
    if (!open_ || !source_ || removed_.load()) return;
    const std::size_t start = played_.size();
    played_.resize(start + static_cast<std::size_t>(step) * SoundChannels);
    source_(context_, played_.data() + start, step);
    frames -= step;
  }
}

}  // namespace invitro
