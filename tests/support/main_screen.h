// The intro on the headless backend at the start of the main screen, reached
// the program's own way (StartUpToMainScreen: start-up, the splash and its
// pause).  Tests of the frame loop start here and call RunFrame.
#pragma once

#include <cstdint>
#include <memory>

#include "intro/intro.h"
#include "intro/startup.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "platform/virtual_sound_device.h"

namespace invitro::testing {

struct MainScreen {
  explicit MainScreen(std::uint64_t seed = 11) : backend(seed) {
    started = StartUpToMainScreen(*intro, *platform);
  }
  HeadlessBackend backend;
  VirtualSoundDevice sound;
  std::unique_ptr<Intro> intro = std::make_unique<Intro>();
  std::unique_ptr<PlatformLayer> platform = std::make_unique<PlatformLayer>(backend, sound);
  bool started = false;
};

}  // namespace invitro::testing
