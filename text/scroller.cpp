#include "text/scroller.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "facts/shared_facts.h"
#include "platform/platform.h"
#include "platform/trigonometry.h"
#include "platform/types.h"
#include "text/invitation_texts.h"

namespace invitro {
namespace {

constexpr int ScrollWaveBaseY = 422;
constexpr float ScrollWaveHeight = 28.0f;
constexpr int ScrollWaveSpacingDegrees = 8;  // between neighbouring characters
constexpr float ScrollWaveStepDegrees = 2.0f;  // per frame
constexpr int ScrollRunningSpeed = 4;
constexpr int ScrollRightEdge = 640;
constexpr int ScrollTailKept = 22;  // the scroller starts over this far before the end

// The character at a 1-based position, or 0 (no character) outside the text.
char ScrollCharacterAt(const InvitationTexts& texts, int position) {
  if (position < 1 || position > texts.ScrollTextLength ||
      position > static_cast<int>(texts.ScrollText.size())) {
    return 0;
  }
  return texts.ScrollText[position - 1];
}

}  // namespace

int ScrollGlyph(char c) {
  if (c == '@') return ScrollerPauseMarkCell;
  if (c == ' ') return ScrollerSpaceCell;
  const std::size_t cell = ScrollerFontCells.find(c);
  if (cell != std::string_view::npos) return static_cast<int>(cell);
  // A character the font lacks takes the cell its code falls on, counted
  // from "A" and wrapped below it: "?" shows the slash, ":" the dash.  A
  // cell below the first or past the last shows nothing.
  int g = static_cast<unsigned char>(c) - 65;
  if (g < 0) g += 43;
  return g;
}

void CreateScrollWave(Scroller& scroller, int scrollTextLength) {
  const int entries = scrollTextLength < 0 ? 2 : scrollTextLength + 2;
  scroller.ScrollWave.assign(static_cast<std::size_t>(entries), ScrollWaveEntry{0.0f, 0.0f});
  // The entries' angles lie ScrollWaveSpacingDegrees apart and move on
  // together, so a frame's angles are every even angle in a run of
  // 4 per entry.
  scroller.ScrollWaveSines.Resize(entries * ScrollWaveSpacingDegrees / 2);
}

void InitScrollerWave(Scroller& scroller, const InvitationTexts& texts) {
  const int last = std::min(texts.ScrollTextLength, static_cast<int>(scroller.ScrollWave.size()) - 2);
  for (int n = 1; n <= last; ++n) {
    ScrollWaveEntry& entry = scroller.ScrollWave[n];
    const int degrees = ScrollWaveSpacingDegrees * n;
    entry.Angle = static_cast<float>(degrees);
    entry.Y = ScrollWaveHeight * Sine(DegreesToRadians(degrees));
  }
}

void DrawScroller(Scroller& s, const InvitationTexts& texts, PlatformLayer& layer) {
  const int length = texts.ScrollTextLength;
  const int waveEntries = static_cast<int>(s.ScrollWave.size());
  for (int i = 0; i < length; ++i) {
    if (s.ScrollPauseRunning &&
        static_cast<std::uint32_t>(layer.MillisecondClock() - s.ScrollPauseStart) >
            ScrollPauseMilliseconds) {
      s.ScrollPauseRunning = false;
      s.ScrollSpeed = ScrollRunningSpeed;
    }

    // The mark just left of slot 0; with the text at its start, position 1.
    const int markPosition = s.ScrollIndex > 1 ? s.ScrollIndex - 1 : 1;
    if (ScrollCharacterAt(texts, markPosition) == '@') {
      s.ScrollSpeed = 0;
      s.ScrollPauseStart = layer.MillisecondClock();
      s.ScrollPauseRunning = true;
      s.ScrollIndex += 1;
      s.ScrollX += s.ScrollGlyphWidth;
    }

    const int position = s.ScrollIndex + i;
    const int x = s.ScrollX + s.ScrollGlyphWidth * i;
    if (x >= -s.ScrollGlyphWidth && x <= ScrollRightEdge + s.ScrollGlyphWidth &&
        position < waveEntries) {
      const char c = ScrollCharacterAt(texts, position);
      const int g = c == 0 ? -1 : ScrollGlyph(c);
      if (g >= 0) {
        const int y = RoundHalfEven(s.ScrollWave[position].Y);
        layer.SetSpriteClip(ScrollerFontSprite, s.ScrollGlyphWidth * g, 0, s.ScrollGlyphWidth,
                            s.ScrollGlyphHeight);
        layer.DrawSprite(ScrollerFontSprite, x, y, 255);
      }
    }

    // Entry i, the loop's own index, moves on the wave: every entry from 0 to
    // ScrollTextLength - 1 advances once a frame.
    if (i < waveEntries) {
      ScrollWaveEntry& entry = s.ScrollWave[i];
      if (entry.Angle >= ScrollWaveFoldDegrees) {
        entry.Angle = static_cast<float>(std::fmod(static_cast<double>(entry.Angle), 360.0));
      }
      entry.Angle += ScrollWaveStepDegrees;
      entry.Y = static_cast<float>(ScrollWaveBaseY) +
                ScrollWaveHeight * s.ScrollWaveSines.SineOfDegrees(entry.Angle);
    }
  }

  s.ScrollX -= s.ScrollSpeed;
  if (s.ScrollX <= -2 * s.ScrollGlyphWidth) {
    s.ScrollX = -s.ScrollGlyphWidth;
    s.ScrollIndex += 1;
  }
  if (s.ScrollIndex >= length - ScrollTailKept) {
    s.ScrollIndex = 1;
    s.ScrollX = ScrollRightEdge;
  }
}

}  // namespace invitro
