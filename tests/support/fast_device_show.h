// The intro's eleven song slots busy under a device thread: a looping song
// in every slot, slot 0 playing, and the device pulling sound far faster
// than real time, so the renderers refill often and stops and key presses
// land in the middle of refills.  For the threaded song-switch tests (run
// under ThreadSanitizer in ./test).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/headless_platform.h"
#include "support/tiny_mod.h"

namespace invitro::testing {

class FastDeviceShow {
 public:
  FastDeviceShow() = default;
  FastDeviceShow(const FastDeviceShow&) = delete;
  FastDeviceShow& operator=(const FastDeviceShow&) = delete;
  ~FastDeviceShow() { StopDevice(); }

  // Loads and starts the songs, then the device pulling `framesPerPull`
  // sample frames at a time.  Call it inside ASSERT_NO_FATAL_FAILURE.
  void Start(int framesPerPull) {
    ASSERT_EQ(platform.layer.InitSoundOutput(), 1);
    for (int slot = 0; slot <= 10; ++slot) {
      ASSERT_EQ(platform.layer.LoadModuleFromMemory(slot, LoopingSong(3 + slot % 4)), 1);
    }
    platform.layer.PlayModule(0);
    device_ = std::thread([this, framesPerPull] {
      while (!done_.load()) {
        platform.sound.Advance(framesPerPull);
        if (platform.sound.Played().size() > (1u << 20)) platform.sound.ClearPlayed();
      }
    });
  }

  // Ends the device thread and waits for it; later calls do nothing.
  void StopDevice() {
    done_.store(true);
    if (device_.joinable()) device_.join();
  }

  HeadlessPlatform platform;

 private:
  std::atomic<bool> done_{false};
  std::thread device_;
};

}  // namespace invitro::testing
