// The sine scroller: ScrollText in 32-pixel letters across the lower band,
// four pixels a frame, each letter riding a sine wave.  A "@" stops the
// text for four seconds with a word standing still in the middle.
#pragma once

#include <cstdint>
#include <vector>

#include "facts/shared_facts.h"
#include "text/degree_sine_cache.h"

namespace invitro {

class PlatformLayer;
struct InvitationTexts;

// One entry per position of ScrollText: its angle on the wave in degrees
// and the y it is drawn at.
struct ScrollWaveEntry {
  float Angle;
  float Y;
};

// Where a wave angle folds back by whole turns into [0, 360).  The intro once
// kept these angles never wrapped: growing by 2 a frame, they stop changing
// at all at 2^25 degrees (some 78 hours at 60 Hz) and land letters a pixel
// off long before.  The fold lies above anything the first hour at 60 Hz
// reaches (at most 432000 degrees plus 8 per position), so that hour is
// drawn exactly as it always was.
constexpr float ScrollWaveFoldDegrees = 524288.0f;

struct Scroller {
  int ScrollGlyphWidth = ScrollerFontCellWidth;
  int ScrollGlyphHeight = ScrollerFontCellHeight;
  int ScrollSpeed = 4;
  int ScrollX = 640;    // screen x of slot 0
  int ScrollIndex = 1;  // 1-based position of the character in slot 0
  std::uint32_t ScrollPauseStart = 0;
  bool ScrollPauseRunning = false;
  std::vector<ScrollWaveEntry> ScrollWave;  // entries 0 .. ScrollTextLength + 1
  DegreeSineCache ScrollWaveSines;          // the wave's sines by angle
};

// How long a pause mark stops the text, in milliseconds.
constexpr std::uint32_t ScrollPauseMilliseconds = 4000;

// The cell of the font strip a character is drawn with; negative: nothing.
int ScrollGlyph(char c);

// The zero-filled wave table, one entry per position plus one at each end,
// and room to remember the sines of every angle the wave holds at once.
void CreateScrollWave(Scroller& scroller, int scrollTextLength);
void InitScrollerWave(Scroller& scroller, const InvitationTexts& texts);
void DrawScroller(Scroller& scroller, const InvitationTexts& texts, PlatformLayer& layer);

}  // namespace invitro
