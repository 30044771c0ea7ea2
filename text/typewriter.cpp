#include "text/typewriter.h"

#include "facts/shared_facts.h"
#include "platform/platform.h"
#include "text/invitation_texts.h"

namespace invitro {
namespace {

constexpr int LastTypeGlyph = static_cast<int>(TypewriterFontCells.size()) - 1;
constexpr int WipeStep = 2;
constexpr int WipeBarThickness = 2;

// One frame's piece of the running wipe, drawn in black (the fade draws
// nothing and dims the pane instead).
void DrawWipePiece(Typewriter& t, bool canDraw, PlatformLayer& layer) {
  const Colour black = RgbColour(0, 0, 0);
  switch (t.PageWipeKind) {
    case 1:  // bar down
      if (canDraw) layer.FillBox(0, t.WipeY, PaneWidth, WipeBarThickness, black);
      break;
    case 3:  // bar up
      if (canDraw) layer.FillBox(0, PaneHeight - t.WipeY, PaneWidth, WipeBarThickness, black);
      break;
    case 5:  // closing bars
      if (canDraw) {
        layer.FillBox(t.WipeX, 0, WipeBarThickness, PaneHeight, black);
        layer.FillBox(PaneWidth - t.WipeX, 0, WipeBarThickness, PaneHeight, black);
      }
      break;
    case 2:  // fade
      if (t.PaneIntensity > 1) t.PaneIntensity -= WipeStep;
      break;
    default:
      break;
  }
}

int NextWipeKind(int kind) {
  switch (kind) {
    case 1: return 3;
    case 3: return 5;
    case 5: return 2;
    default: return 1;
  }
}

// Types the character at TypeIndex and moves on; true when the page (or the
// whole text) has just been finished and the wipe starts this frame.
bool TypeOneCharacter(Typewriter& t, const InvitationTexts& texts, bool canDraw,
                      PlatformLayer& layer) {
  const int g = TypeGlyph(texts.PageText[t.TypeIndex - 1]);
  if (canDraw && g >= 0 && g <= LastTypeGlyph) {
    layer.CopyImageRegion(TypewriterFontImage, TypedGlyphImage, TypeGlyphSize * g, 0, TypeGlyphSize,
                          TypeGlyphSize);
    layer.DrawImageAt(TypedGlyphImage, TypeCellPitch * t.TypeColumn, TypeCellPitch * t.TypeRow);
  }
  t.TypeIndex += 1;
  if (t.TypeIndex > texts.PageTextLength) {
    t.TypeColumn = 0;
    t.TypeRow = 0;
    t.TypeIndex = 1;
    t.TypingHeld = 1;
    return true;
  }
  t.TypeColumn += 1;
  if (t.TypeColumn == PageLineWidth) {
    t.TypeColumn = 0;
    t.TypeRow += 1;
    if (t.TypeRow == PageLines) {
      t.TypeRow = 0;
      t.TypeColumn = 0;
      t.TypingHeld = 1;
      return true;
    }
  }
  return false;
}

}  // namespace

int TypeGlyph(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const std::size_t cell = TypewriterFontCells.find(c);
  if (cell != std::string_view::npos) return static_cast<int>(cell);
  return static_cast<unsigned char>(c) - 65;
}

void DrawTypewriter(Typewriter& t, const InvitationTexts& texts, PlatformLayer& layer) {
  // A canvas that cannot be drawn on this frame still types and wipes: only
  // the pixels are lost.
  const bool canDraw = layer.BeginDrawing(SpriteTarget(TypewriterPaneSprite)) != 0;

  bool wipe = t.TypingHeld != 0;
  // An empty text has nothing to type and so never starts a wipe: the pane
  // stays as it is and is only drawn.
  if (!wipe && texts.PageTextLength > 0 && t.TypeIndex >= 1 &&
      t.TypeIndex <= static_cast<int>(texts.PageText.size())) {
    wipe = TypeOneCharacter(t, texts, canDraw, layer);
  }

  if (wipe) {
    DrawWipePiece(t, canDraw, layer);
    t.WipeY += WipeStep;
    t.WipeX += WipeStep;
    if (t.WipeY > PaneHeight || t.WipeX > PaneWidth) {
      t.TypingHeld = 0;
      t.WipeY = 0;
      t.WipeX = 0;
      if (canDraw) layer.FillBox(0, 0, PaneWidth, PaneHeight, RgbColour(0, 0, 0));
      t.PaneIntensity = PaneFullIntensity;
      t.PageWipeKind = NextWipeKind(t.PageWipeKind);
    }
  }

  if (canDraw) layer.EndDrawing();

  if (t.PaneIntensity < 0) t.PaneIntensity = 0;
  if (t.PaneIntensity > PaneFullIntensity) t.PaneIntensity = PaneFullIntensity;
  layer.DrawSprite(TypewriterPaneSprite, PaneX, PaneY, t.PaneIntensity);
}

}  // namespace invitro
