// Helpers shared by the music tests: the player's settings written out on
// their own, a direct libmodplug render to compare with, and song slots on
// a virtual device whose refills run in step with it.
#pragma once

#include <libmodplug/modplug.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/song_slots.h"
#include "platform/sound_device.h"
#include "platform/virtual_sound_device.h"

namespace invitro::testing {

// The settings table, independently of the slots' own code.
inline void ApplyTableSettings() {
  ModPlug_Settings s{};
  ModPlug_GetSettings(&s);
  s.mFlags = MODPLUG_ENABLE_OVERSAMPLING | MODPLUG_ENABLE_NOISE_REDUCTION;
  s.mChannels = 2;
  s.mBits = 16;
  s.mFrequency = SoundRate;
  s.mResamplingMode = MODPLUG_RESAMPLE_LINEAR;
  s.mStereoSeparation = 128;
  s.mMaxMixChannels = 32;
  s.mReverbDepth = 0;
  s.mBassAmount = 0;
  s.mSurroundDepth = 0;
  s.mLoopCount = -1;
  ModPlug_SetSettings(&s);
}

// `frames` sample frames of the song from its start, rendered straight
// from libmodplug under the table's settings at master volume 512 (applied
// just before the load, which also clears the mixer's carried-over state).
// Must not run while a slot renders.
inline std::vector<std::int16_t> DirectRender(std::span<const std::uint8_t> module, int frames) {
  ApplyTableSettings();
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 0);
  ModPlugFile* file = ModPlug_Load(module.data(), static_cast<int>(module.size()));
  if (!file) return {};
  ModPlug_SetMasterVolume(file, 512);
  const int bytes = frames * 4;
  int done = 0;
  while (done < bytes) {
    const int got = ModPlug_Read(file, reinterpret_cast<std::uint8_t*>(out.data()) + done, bytes - done);
    if (got <= 0) break;
    done += got;
  }
  ModPlug_Unload(file);
  return out;
}

// libmodplug also keeps the click-removal offsets of stopped voices in
// globals: every render leaves them to the next render of any module, and
// loading a module clears them.  A throwaway load before a render makes it
// start like a render right after a load (DirectRender's, for one).
inline void ResetSharedMixer() {
  static const std::uint8_t empty[1084] = {};  // a 15-sample MOD with no orders
  if (ModPlugFile* file = ModPlug_Load(empty, static_cast<int>(sizeof empty))) ModPlug_Unload(file);
}

inline std::vector<std::int16_t> Slice(const std::vector<std::int16_t>& samples, int firstFrame, int frames) {
  return {samples.begin() + firstFrame * 2, samples.begin() + (firstFrame + frames) * 2};
}

// Two renders of a song from the same position.  libmodplug's
// noise-reduction memory is shared by every module and carries over from
// whatever was rendered last (setting the settings again does not clear
// it), so the first sample frame of a render depends on history; from the
// second frame on, the renders must agree bit for bit.
inline bool SameAfterFirstFrame(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
  if (a.size() != b.size() || a.size() < 2) return false;
  return std::equal(a.begin() + 2, a.end(), b.begin() + 2);
}

inline bool AllSilent(std::span<const std::int16_t> samples) {
  for (std::int16_t s : samples) {
    if (s != 0) return false;
  }
  return true;
}

// Song slots on an open virtual device, refilled in step with its Advance.
struct SteppedSlots {
  SteppedSlots() {
    slots.OpenOutput();
    slots.DriveRefillsFrom(device);
  }
  // Plays `frames` more sample frames and returns just those.
  std::vector<std::int16_t> Play(int frames) {
    device.ClearPlayed();
    device.Advance(frames);
    return device.Played();
  }
  VirtualSoundDevice device;
  SongSlots slots{device};
};

}  // namespace invitro::testing
