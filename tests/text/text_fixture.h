// Stand-in fonts for the text effects' tests: every glyph cell is one solid,
// recognisable colour, so a pixel tells which cell was drawn there.
#pragma once

#include <string>
#include <string_view>

#include "facts/shared_facts.h"
#include "platform/platform.h"
#include "support/headless_platform.h"
#include "text/invitation_texts.h"

namespace invitro::testing {

// The colour of typewriter cell g (0-40) and scroller cell g (0-45).
constexpr Colour TypeCellColour(int g) { return RgbColour(10 + g, 200, 30); }
constexpr Colour ScrollCellColour(int g) { return RgbColour(100 + g, 51, 100); }

// Image 1000: 700 x 16, cells 0-40 solid, the rest black.
inline void MakeTypewriterFont(PlatformLayer& layer) {
  layer.NewImage(TypewriterFontImage, 700, 16);
  layer.BeginDrawing(ImageTarget(TypewriterFontImage));
  layer.FillBox(0, 0, 700, 16, RgbColour(0, 0, 0));
  for (int g = 0; g <= 40; ++g) layer.FillBox(16 * g, 0, 16, 16, TypeCellColour(g));
  layer.EndDrawing();
}

// Sprite 100: 1500 x 25, every whole cell solid, the remainder band blue.
inline void MakeScrollerFont(PlatformLayer& layer) {
  layer.NewSprite(ScrollerFontSprite, 1500, 25);
  layer.BeginDrawing(SpriteTarget(ScrollerFontSprite));
  layer.FillBox(0, 0, 1500, 25, BandColour);
  for (int g = 0; g <= 45; ++g) layer.FillBox(32 * g, 0, 32, 25, ScrollCellColour(g));
  layer.EndDrawing();
}

// The scroller cell whose colour a screen pixel has, or -1.
inline int ScrollCellAt(const PlatformLayer& layer, int x, int y) {
  const Colour c = layer.raster().ScreenPixel(x, y);
  for (int g = 0; g <= 45; ++g) {
    if (c == ScrollCellColour(g)) return g;
  }
  return -1;
}

// Texts of our own, with their lengths taken as BuildInvitationTexts does.
inline InvitationTexts CustomTexts(std::string pageText, std::string scrollText) {
  InvitationTexts texts;
  texts.PageText = std::move(pageText);
  texts.ScrollText = std::move(scrollText);
  texts.PageTextLength = static_cast<int>(texts.PageText.size());
  texts.ScrollTextLength = static_cast<int>(texts.ScrollText.size());
  return texts;
}

}  // namespace invitro::testing
