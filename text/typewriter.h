// The typewriter pane: PageText typed one character a frame into a 30 x 16
// canvas, each finished page wiped by one of four wipes in turn.
#pragma once

#include "facts/shared_facts.h"

namespace invitro {

class PlatformLayer;
struct InvitationTexts;

struct Typewriter {
  int TypeIndex = 1;     // 1-based position of the next character to type
  int TypeColumn = 0;    // 0-29
  int TypeRow = 0;       // 0-22; rows 16-22 lie below the canvas
  int TypingHeld = 0;    // non-zero while a wipe runs
  int PageWipeKind = 1;  // next wipe: 1 bar down, 3 bar up, 5 closing bars, 2 fade
  int WipeY = 0;
  int WipeX = 0;
  int PaneIntensity = 254;
};

// Canvas and glyph geometry.
constexpr int TypeCellPitch = 17;
constexpr int TypeGlyphSize = TypewriterFontCellSize;
constexpr int PaneX = 65;
constexpr int PaneY = 109;
constexpr int PaneFullIntensity = 254;

// The cell of the 16-pixel font a character is typed with; outside 0-40
// nothing is drawn.
int TypeGlyph(char c);

void DrawTypewriter(Typewriter& typewriter, const InvitationTexts& texts, PlatformLayer& layer);

}  // namespace invitro
