// libmodplug as the intro plays its songs: 44100 Hz, 16-bit stereo, linear
// interpolation with oversampling and noise reduction, no reverb, bass or
// surround, full stereo separation, 32 voices, every backward jump followed,
// master volume 512. Used to render and check the written songs.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <libmodplug/modplug.h>

#include "platform/module_player.h"
#include "platform/sound_device.h"

namespace invitro::tools {

constexpr unsigned IntroMasterVolume = ModuleMasterVolume;

struct ModPlugCloser {
  void operator()(ModPlugFile* file) const { ModPlug_Unload(file); }
};
using ModPlugHandle = std::unique_ptr<ModPlugFile, ModPlugCloser>;

// Sets the intro's player settings (they must precede every load) and loads
// the module with master volume 512; null when libmodplug refuses it.
ModPlugHandle LoadForIntro(std::span<const std::uint8_t> module);

// Renders interleaved stereo frames until the song ends or `maxFrames`
// frames are rendered.
std::vector<std::int16_t> RenderForIntro(ModPlugFile* file, std::size_t maxFrames);

// Writes 44100 Hz 16-bit stereo PCM as a WAV file's bytes.
std::vector<std::uint8_t> WavBytes(std::span<const std::int16_t> interleaved);

}  // namespace invitro::tools
