// The intro's whole state: one struct per effect, owned here, so a test can
// start a fresh intro by making a new Intro.
#pragma once

#include "backdrop/cube.h"
#include "backdrop/logo.h"
#include "backdrop/rainbow_lines.h"
#include "backdrop/starfield.h"
#include "text/invitation_texts.h"
#include "text/scroller.h"
#include "text/typewriter.h"

namespace invitro {

struct Intro {
  InvitationTexts texts;
  Scroller scroller;
  Typewriter typewriter;
  Starfield starfield;
  Cube cube;
  RainbowLines rainbowLines;
  SwingingLogo logo;
  int SplashIntensity = 0;
};

// How a stage ended: it ran to its end, or the window was closed (and the
// platform layer has been shut down).
enum class StageEnd { Finished, WindowClosed };

}  // namespace invitro
