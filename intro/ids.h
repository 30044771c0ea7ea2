// The ids of everything the intro asks the platform layer for, and the
// colours more than one effect shares.
#pragma once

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

// Song slots.
constexpr int MainSongSlot = 0;
constexpr int FirstHiddenSongSlot = 1;
constexpr int LastHiddenSongSlot = 10;
constexpr int AllSlots = -1;

// The dark blue of the two bands, which the logo and the scroller font use
// as their ground.
constexpr Colour BandColour = RgbColour(0, 51, 100);

}  // namespace invitro
