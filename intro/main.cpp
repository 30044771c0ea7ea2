// invitro: takes no arguments, always exits 0.
#include <memory>

#include "intro/startup.h"
#include "platform/sdl_backend.h"
#include "platform/sdl_sound_device.h"
#include "platform/stage_log.h"

int main() {
  invitro::stage_log::Stage("the program starts");
  invitro::SdlBackend backend;
  invitro::SdlSoundDevice sound;
  auto intro = std::make_unique<invitro::Intro>();
  {
    // The platform layer lives only inside this block, so it is destroyed before main returns,
    // while the backend and sound device it was given still exist.
    invitro::PlatformLayer platform(backend, sound);
    invitro::StartUp(*intro, platform);
  }
  return 0;
}
