// A platform layer on the headless backend with its screen open, as the
// intro has it once the window is up.  Tests of effects start from here.
#pragma once

#include <cstdint>

#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "platform/virtual_sound_device.h"
#include "platform/types.h"

namespace invitro::testing {

struct HeadlessPlatform {
  explicit HeadlessPlatform(std::uint64_t seed = 1, bool openScreen = true) : backend(seed) {
    if (openScreen) {
      layer.InitSpriteScreen();
      layer.InitKeyboardInput();
      layer.OpenMainWindow(1, 0, 0, 640, 480, "", BorderlessCentred);
      layer.OpenWindowScreen(layer.MainWindowHandle(1), 0, 0, 640, 480);
    }
  }
  HeadlessBackend backend;
  VirtualSoundDevice sound;
  PlatformLayer layer{backend, sound};
};

}  // namespace invitro::testing
