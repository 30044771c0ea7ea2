// The guide a graphician draws a font into: the strip at its size on the
// ground the font must have, each character's cell outlined and labelled
// with the character it holds, the cells that hold none left plain ground.
#include "art.h"
#include "facts/shared_facts.h"

namespace invitro::art {
namespace {

// The outline and the label: colours no font needs, for the graphician to
// paint over.
constexpr Rgb TemplateOutline{255, 0, 255};
constexpr Rgb TemplateLabel{128, 128, 128};

RgbCanvas PaintTemplate(std::string_view cells, int cellWidth, int width, int height, Rgb ground) {
  RgbCanvas strip(width, height, ground);
  for (std::size_t cell = 0; cell < cells.size(); ++cell) {
    const int left = static_cast<int>(cell) * cellWidth;
    for (int x = 0; x < cellWidth; ++x) {
      strip.Set(left + x, 0, TemplateOutline);
      strip.Set(left + x, height - 1, TemplateOutline);
    }
    for (int y = 0; y < height; ++y) {
      strip.Set(left, y, TemplateOutline);
      strip.Set(left + cellWidth - 1, y, TemplateOutline);
    }
    const GlyphBitmap* glyph = FindGlyph(cells[cell]);
    if (glyph == nullptr) continue;
    for (int y = 0; y < GlyphSide; ++y) {
      for (int x = 0; x < GlyphSide; ++x) {
        if (GlyphInk(*glyph, x, y)) strip.Set(left + 1 + x, 1 + y, TemplateLabel);
      }
    }
  }
  return strip;
}

}  // namespace

std::optional<RgbCanvas> PaintFontTemplate(std::string_view role) {
  if (role == "typewriter-font") {
    return PaintTemplate(TypewriterFontCells, TypewriterFontCellSize, TypewriterFontWidth, TypewriterFontCellSize,
                         Rgb{0, 0, 0});
  }
  if (role == "scroller-font") {
    return PaintTemplate(ScrollerFontCells, ScrollerFontCellWidth, ScrollerFontWidth, ScrollerFontCellHeight,
                         BandBlue);
  }
  return std::nullopt;
}

}  // namespace invitro::art
