// The intro's letter shapes, drawn once as 14 x 14 bitmaps.  The typewriter
// font uses them as they are; the scroller font, the logo and the splash
// lettering scale them up smoothly.
#pragma once

#include <array>

namespace invitro::art {

constexpr int GlyphSide = 14;

// 14 rows of 14 characters; '#' is ink, anything else is paper.
using GlyphBitmap = std::array<const char*, GlyphSide>;

// Letter shapes for A-Z, 0-9 and / : . * , - ! plus two figures: ')' is a
// smiley and '(' a heart.  Returns nullptr for a character without a shape
// (space included).
const GlyphBitmap* FindGlyph(char c);

inline bool GlyphInk(const GlyphBitmap& glyph, int x, int y) {
  return x >= 0 && y >= 0 && x < GlyphSide && y < GlyphSide && glyph[y][x] == '#';
}

}  // namespace invitro::art
