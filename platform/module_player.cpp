/*
 * Sets libmodplug's process-wide mixing settings to the intro's fixed output format and effect
 * choices.
 */
#include "platform/module_player.h"

#include <libmodplug/modplug.h>

#include "platform/sound_device.h"

namespace invitro {

void ApplyModulePlayerSettings() {
  ModPlug_Settings settings{};
  // Read first so fields not set below keep their current values.
  ModPlug_GetSettings(&settings);
  settings.mFlags = MODPLUG_ENABLE_OVERSAMPLING | MODPLUG_ENABLE_NOISE_REDUCTION;
  // Taken from the sound device's constants, so the mix follows the device's format.
  settings.mChannels = SoundChannels;
  settings.mBits = 16;
  settings.mFrequency = SoundRate;
  settings.mResamplingMode = MODPLUG_RESAMPLE_LINEAR;
  settings.mStereoSeparation = 128;
  settings.mMaxMixChannels = 32;
  settings.mReverbDepth = 0;
  settings.mBassAmount = 0;
  settings.mSurroundDepth = 0;
  settings.mLoopCount = -1;  // follow every backward jump, every time
  ModPlug_SetSettings(&settings);
}

}  // namespace invitro
