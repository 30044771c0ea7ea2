// The SDL backend with its window and screen open on a private X server
// (1024 x 768 unless asked otherwise), as the intro has it after start-up.
#pragma once

#include <SDL.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/sdl_backend.h"
#include "x_server.h"

namespace invitro::testing {

struct OpenSdlScreen {
  XServer server;
  SdlBackend backend;
  bool ok = false;
  std::vector<Colour> black = std::vector<Colour>(640 * 480, 0);

  explicit OpenSdlScreen(int displayWidth = 1024, int displayHeight = 768)
      : server(displayWidth, displayHeight) {
    ok = server.started() && backend.InitVideo() && backend.InitKeyboard() &&
         backend.OpenWindow(640, 480) && backend.OpenScreen(640, 480);
  }

  // Handles window messages until none has come for a tenth of a second.
  void DrainEvents() {
    auto quietSince = std::chrono::steady_clock::now();
    const auto giveUp = quietSince + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < giveUp) {
      if (backend.NextWindowEvent(black) != NoWindowEvent) {
        quietSince = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(100)) {
        return;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  }
};

// Polls until `done` holds or the time runs out; true when it held.
template <typename Condition>
bool WaitFor(Condition done, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < giveUp) {
    if (done()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

}  // namespace invitro::testing
