// The facts more than one part of the intro relies on: the ids it asks the
// platform layer for, the song slots, the typewriter's pane, the band colour,
// the four pictures' sizes, the cells of both fonts, and the frames of the
// splash and the pause after it.  The effects, the asset loaders, the intro
// and the tools take them from here; nothing here depends on anything above
// the platform's types.  (The party's own facts are in party.txt, which the
// build writes out as facts/party.h.)
#pragma once

#include <string_view>

#include "platform/types.h"

namespace invitro {

constexpr int IntroWindowId = 1;

// Sprites.
constexpr int LogoSprite = 0;
constexpr int TypewriterPaneSprite = 11;
constexpr int SplashSprite = 20;
constexpr int ScrollerFontSprite = 100;

// Images.
constexpr int RainbowStripImage = 1;
constexpr int TypewriterFontImage = 1000;
constexpr int TypedGlyphImage = 2000;

// Song slots: the main song, then one slot per hidden song.  The platform's
// AllSlots (platform/types.h) stands for every slot at once.
constexpr int MainSongSlot = 0;
constexpr int FirstHiddenSongSlot = 1;
constexpr int LastHiddenSongSlot = 10;
constexpr int SongSlotCount = LastHiddenSongSlot + 1;

// The typewriter's pane, sprite TypewriterPaneSprite.
constexpr int PaneWidth = 510;
constexpr int PaneHeight = 272;

// The dark blue of the two bands, which the logo and the scroller font use
// as their ground.
constexpr Colour BandColour = RgbColour(0, 51, 100);

// The four pictures' sizes in pixels.  A picture is never scaled to fit:
// the tools refuse one of another size.
constexpr int SplashWidth = 640;
constexpr int SplashHeight = 480;
constexpr int LogoWidth = 623;
constexpr int LogoHeight = 99;
constexpr int TypewriterFontWidth = 700;
constexpr int ScrollerFontWidth = 1500;

// The typewriter font: 16 x 16 cells, one per character below, left to right.
constexpr int TypewriterFontCellSize = 16;
inline constexpr std::string_view TypewriterFontCells = "ABCDEFGHIJKLMNOPQRSTUVWXYZ/:.*,0123456789";

// The scroller font: 32 x 25 cells, one per character below, left to right;
// the two cells after them, the pause mark "@" and the space, are ground only.
constexpr int ScrollerFontCellWidth = 32;
constexpr int ScrollerFontCellHeight = 25;
inline constexpr std::string_view ScrollerFontCells = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-)(.,/!";
constexpr int ScrollerPauseMarkCell = 43;
constexpr int ScrollerSpaceCell = 44;

// The splash and the still second after it, in frames.  Each of these lines
// states its number outright, so that a test in another language can read
// it ("constexpr int Name = number;"); the compiler checks the sums.
//
// Presented frames: the fade-in presents 254 and the fade-out 127; the
// pause presents none, so the frame loop's first frame is the 382nd.
constexpr int SplashFadeInFrames = 254;
constexpr int SplashFadeOutFrames = 127;
constexpr int SplashFrames = 381;
constexpr int FirstLoopFrame = 382;
static_assert(SplashFrames == SplashFadeInFrames + SplashFadeOutFrames && FirstLoopFrame == SplashFrames + 1);
// The pause, and the same pause in captured frames: a capture counts the
// frames a viewer sees at 60 per second from 1, the pause as 60 still frames
// (382-441), so the frame loop's first frame is the 442nd.
constexpr int SplashPauseMilliseconds = 1000;
constexpr int CapturedFramesPerSecond = 60;
constexpr int SplashPauseFrames = 60;
constexpr int FirstCapturedLoopFrame = 442;
static_assert(SplashPauseFrames == SplashPauseMilliseconds * CapturedFramesPerSecond / 1000 &&
              FirstCapturedLoopFrame == SplashFrames + SplashPauseFrames + 1);

}  // namespace invitro
