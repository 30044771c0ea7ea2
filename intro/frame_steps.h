// The drawing steps of one frame of the main screen, in the order the layers
// cover one another, and the present that shows them: the one list that
// RunFrame runs, the frame benchmark times step by step and the allocation
// test runs one by one.
#pragma once

#include <array>
#include <string_view>

#include "intro/intro.h"
#include "platform/platform.h"

namespace invitro {

struct FrameStep {
  std::string_view name;
  void (*run)(Intro& intro, PlatformLayer& platform);
};

// Black, bands, logo, rainbow lines with the stars inside their block, the
// cube (angles, rotation, projection, lines), the typewriter's pane, the
// scroller, then the present.
extern const std::array<FrameStep, 8> FrameSteps;

}  // namespace invitro
