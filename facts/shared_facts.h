// The facts more than one part of the intro relies on: the ids it asks the
// platform layer for, the song slots, the typewriter's pane, the band colour,
// the cells of both fonts and the pause after the splash.  The effects, the
// asset loaders, the intro and the tools take them from here; nothing here
// depends on anything above the platform's types.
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

// The still second between the splash and the first frame of the main screen.
constexpr int SplashPauseMilliseconds = 1000;

}  // namespace invitro
