// libmodplug as the intro plays every module: 44100 Hz 16-bit stereo, linear
// interpolation with oversampling and noise reduction, no reverb, bass or
// surround, full stereo separation, 32 voices, every backward jump followed,
// and each module at the player's loudest master volume.
#pragma once

namespace invitro {

constexpr unsigned ModuleMasterVolume = 512;

// Sets libmodplug's shared settings; they take effect at the next load.
// libmodplug is not thread-safe: call it where every libmodplug call is
// serialised.
void ApplyModulePlayerSettings();

}  // namespace invitro
