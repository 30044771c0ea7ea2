// The typewriter's font: crisp two-pixel strokes, white on black.
#include "art.h"
#include "facts/shared_facts.h"

namespace invitro::art {

// Builds a 256-entry palette in which index i is the grey level i, so canvas value 0 shows as
// black and 255 as white.
std::vector<Rgb> GreyRamp() {
  std::vector<Rgb> palette;
  for (int i = 0; i < 256; ++i) {
    const auto level = static_cast<std::uint8_t>(i);
    palette.push_back({level, level, level});
  }
  return palette;
}

// Places each character of TypewriterFontCells in its own cell, in list order, starting one pixel
// in from the cell's top-left corner; a character with no glyph leaves its cell black.
IndexCanvas PaintTypewriterFont() {
  IndexCanvas canvas(TypewriterFontWidth, TypewriterFontCellSize, 0);
  for (std::size_t cell = 0; cell < TypewriterFontCells.size(); ++cell) {
    const GlyphBitmap* glyph = FindGlyph(TypewriterFontCells[cell]);
    if (glyph == nullptr) continue;
    const int left = static_cast<int>(cell) * TypewriterFontCellSize;
    for (int y = 0; y < GlyphSide; ++y) {
      for (int x = 0; x < GlyphSide; ++x) {
        if (GlyphInk(*glyph, x, y)) canvas.At(left + 1 + x, 1 + y) = 255;
      }
    }
  }
  return canvas;
}

}  // namespace invitro::art
