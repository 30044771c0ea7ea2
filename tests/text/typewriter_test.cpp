// The typewriter pane on the headless platform with a stand-in font whose
// cells are solid colours: what lands in the canvas, when the pages turn,
// and how each wipe clears it.
#include "text/typewriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/scroller.h"
#include "text_fixture.h"

namespace invitro {
namespace {

using testing::CustomTexts;
using testing::HeadlessPlatform;
using testing::TypeCellColour;

constexpr Colour Black = RgbColour(0, 0, 0);
constexpr Colour Marker = RgbColour(1, 2, 250);

struct TypewriterTest : ::testing::Test {
  TypewriterTest() {
    testing::MakeTypewriterFont(p.layer);
    p.layer.NewSprite(TypewriterPaneSprite, PaneWidth, PaneHeight);
  }
  const Sprite& Canvas() const { return *p.layer.raster().FindSprite(TypewriterPaneSprite); }
  Colour CanvasPixel(int x, int y) const {
    return Canvas().pixels[y * PaneWidth + x];
  }
  Colour CellPixel(int column, int row) const {
    return CanvasPixel(TypeCellPitch * column + 5, TypeCellPitch * row + 5);
  }
  void FillCanvas(Colour colour) {
    p.layer.BeginDrawing(SpriteTarget(TypewriterPaneSprite));
    p.layer.FillBox(0, 0, PaneWidth, PaneHeight, colour);
    p.layer.EndDrawing();
  }
  void Frame(const InvitationTexts& texts) {
    p.layer.FillScreen(Black);
    DrawTypewriter(t, texts, p.layer);
    p.layer.PresentScreen();
  }
  HeadlessPlatform p;
  Typewriter t;
};

TEST_F(TypewriterTest, CharactersLandOnTheirGlyphsOrLeaveTheCellAlone) {
  struct Case {
    char c;
    int glyph;  // -1: nothing typed, the cell keeps its content
  };
  const std::vector<Case> cases = {
      {'A', 0},   {'Z', 25},  {'Q', 16},  {'g', 6},   {'/', 26},  {':', 27},  {'.', 28},
      {'*', 29},  {',', 30},  {'0', 31},  {'5', 36},  {'9', 40},  {' ', -1},  {'-', -1},
      {'?', -1},  {'@', -1},  {'!', -1},  {'[', 26},  {'\\', 27}, {'^', 29},  {'_', 30},
  };
  std::string line;
  for (const Case& c : cases) line += c.c;
  const InvitationTexts texts = CustomTexts(line + std::string(100, ' '), "");
  FillCanvas(Marker);
  for (std::size_t i = 0; i < cases.size(); ++i) Frame(texts);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Colour expected = cases[i].glyph < 0 ? Marker : TypeCellColour(cases[i].glyph);
    EXPECT_EQ(CellPixel(static_cast<int>(i), 0), expected) << "'" << cases[i].c << "'";
  }
  // The whole 16 x 16 cell is copied, and the pitch leaves one column free.
  EXPECT_EQ(CanvasPixel(0, 0), TypeCellColour(0));
  EXPECT_EQ(CanvasPixel(15, 15), TypeCellColour(0));
  EXPECT_EQ(CanvasPixel(16, 5), Marker);
  EXPECT_EQ(CanvasPixel(17, 0), TypeCellColour(25));
  EXPECT_EQ(CanvasPixel(5, 16), Marker);
}

TEST_F(TypewriterTest, RowsWrapEveryThirtyCharacters) {
  const InvitationTexts texts = CustomTexts(std::string(29, ' ') + "AB" + std::string(28, ' ') + "C",
                                            "");
  for (int frame = 0; frame < 60; ++frame) Frame(texts);
  EXPECT_EQ(CellPixel(29, 0), TypeCellColour(0));
  EXPECT_EQ(CellPixel(0, 1), TypeCellColour(1));
  EXPECT_EQ(CellPixel(29, 1), TypeCellColour(2));
  EXPECT_EQ(t.TypeRow, 0);  // a 60-character text has ended: back to the top
  EXPECT_EQ(t.TypeIndex, 1);
  EXPECT_EQ(t.TypingHeld, 1);
}

TEST_F(TypewriterTest, PagesTurnEvery826FramesWithTheWipesInTurn) {
  Scroller scroller;
  InvitationTexts texts;
  BuildInvitationTexts(texts, scroller, t);

  // Record every frame in which a wipe step runs (held before or after the
  // frame), and the kind of wipe drawn in it.
  struct Wipe {
    int firstFrame;
    int steps;
    int kind;
    int typeIndexAfter;
  };
  std::vector<Wipe> wipes;
  std::vector<int> pageStarts;  // TypeIndex when typing resumes after a wipe
  for (int frame = 1; frame <= 10 * 826 + 1; ++frame) {
    const bool heldBefore = t.TypingHeld != 0;
    const int kind = t.PageWipeKind;
    if (!heldBefore && wipes.size() >= pageStarts.size()) {
      pageStarts.push_back(t.TypeIndex);
    }
    DrawTypewriter(t, texts, p.layer);
    if (heldBefore || t.TypingHeld != 0) {
      if (!heldBefore) wipes.push_back({frame, 0, kind, t.TypeIndex});
      ++wipes.back().steps;
      EXPECT_EQ(wipes.back().kind, kind) << "the kind changed within a wipe at frame " << frame;
    }
  }
  ASSERT_EQ(wipes.size(), 10u);
  const int kinds[] = {1, 3, 5, 2};
  for (std::size_t w = 0; w < wipes.size(); ++w) {
    const int page = static_cast<int>(w);
    EXPECT_EQ(wipes[w].firstFrame, 690 + 826 * page) << "page " << page + 1;
    EXPECT_EQ(wipes[w].steps, 137) << "page " << page + 1;
    EXPECT_EQ(wipes[w].kind, kinds[w % 4]) << "page " << page + 1;
    // The frame that types a page's last character starts its wipe; after
    // the tenth page the text starts over at position 1.
    EXPECT_EQ(wipes[w].typeIndexAfter, page == 9 ? 1 : 690 * (page + 1) + 1);
  }
  ASSERT_EQ(pageStarts.size(), 11u);
  for (std::size_t page = 0; page < pageStarts.size(); ++page) {
    EXPECT_EQ(pageStarts[page], page == 10 ? 1 : static_cast<int>(690 * page + 1));
  }
  // Frame 8261 is the first of the second pass: position 1 at column 0, row 0,
  // and the first page is wiped with closing bars this time.
  EXPECT_EQ(t.TypeIndex, 2);
  EXPECT_EQ(t.TypeColumn, 1);
  EXPECT_EQ(t.TypeRow, 0);
  EXPECT_EQ(t.PageWipeKind, 5);
}

TEST_F(TypewriterTest, RowsBelowTheCanvasChangeNothingOnScreen) {
  // A page whose seven hidden rows are full of letters.
  const InvitationTexts texts =
      CustomTexts(std::string(16 * 30, 'A') + std::string(7 * 30, 'M') + std::string(690, ' '), "");
  for (int frame = 1; frame <= 480; ++frame) Frame(texts);
  const std::vector<Colour> canvasAt480 = Canvas().pixels;
  const std::vector<Colour> screenAt480 = p.backend.LastFrame();
  for (int frame = 481; frame <= 689; ++frame) Frame(texts);
  EXPECT_EQ(Canvas().pixels, canvasAt480);
  EXPECT_EQ(p.backend.LastFrame(), screenAt480);
  EXPECT_EQ(t.TypeRow, 22);
  EXPECT_EQ(t.TypeColumn, 29);

  // Frame 690 types the last hidden character and draws the first bar.
  Frame(texts);
  EXPECT_EQ(t.TypingHeld, 1);
  for (int y = 0; y < PaneHeight; ++y) {
    const Colour expected = y < 2 ? Black : canvasAt480[y * PaneWidth];
    ASSERT_EQ(CanvasPixel(0, y), expected) << "row " << y;
  }
}

TEST_F(TypewriterTest, EachWipeClearsItsOwnShapeAndEndsWithABlankCanvas) {
  // The canvas after k wipe steps: which pixels the wipe has blacked out.
  struct Case {
    int kind;
    int steps;
    bool (*cleared)(int x, int y, int k);
  };
  const Case cases[] = {
      {1, 60, [](int, int y, int k) { return y < 2 * k; }},
      {3, 60, [](int, int y, int k) { return y >= 274 - 2 * k; }},
      {5, 60, [](int x, int, int k) { return x < 2 * k || x >= 512 - 2 * k; }},
      {5, 130, [](int, int, int) { return true; }},  // the bars have crossed
      {2, 60, [](int, int, int) { return false; }},  // the fade only dims
  };
  const InvitationTexts texts = CustomTexts(std::string(690, ' '), "");
  for (const Case& c : cases) {
    t = Typewriter{};
    t.TypingHeld = 1;
    t.PageWipeKind = c.kind;
    FillCanvas(Marker);
    for (int k = 0; k < c.steps; ++k) Frame(texts);
    int wrong = 0;
    for (int y = 0; y < PaneHeight; ++y) {
      for (int x = 0; x < PaneWidth; ++x) {
        if (CanvasPixel(x, y) != (c.cleared(x, y, c.steps) ? Black : Marker)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "kind " << c.kind << " after " << c.steps << " steps";

    for (int k = c.steps; k < 137; ++k) {
      EXPECT_EQ(t.TypingHeld, 1) << "kind " << c.kind << " ended early, step " << k;
      Frame(texts);
    }
    EXPECT_EQ(t.TypingHeld, 0) << "kind " << c.kind;
    EXPECT_EQ(t.WipeY, 0);
    EXPECT_EQ(t.WipeX, 0);
    EXPECT_EQ(t.PaneIntensity, 254);
    EXPECT_EQ(Canvas().pixels, std::vector<Colour>(PaneWidth * PaneHeight, Black)) << "kind " << c.kind;
  }
}

// An empty text types nothing and never starts a wipe: the canvas and the
// typewriter's state stay as they are, frame after frame.
TEST_F(TypewriterTest, AnEmptyTextDoesNothingAtAll) {
  const InvitationTexts texts = CustomTexts("", "");
  FillCanvas(Marker);
  for (int k = 0; k < 200; ++k) Frame(texts);
  EXPECT_EQ(Canvas().pixels, std::vector<Colour>(PaneWidth * PaneHeight, Marker));
  EXPECT_EQ(t.TypeIndex, 1);
  EXPECT_EQ(t.TypingHeld, 0);
  EXPECT_EQ(t.WipeY, 0);
  EXPECT_EQ(t.PageWipeKind, 1);
}

TEST_F(TypewriterTest, FadeDimsThePaneToNothingAndComesBack) {
  const InvitationTexts texts = CustomTexts(std::string(690, 'A'), "");
  t.TypingHeld = 1;
  t.PageWipeKind = 2;
  FillCanvas(Marker);
  std::vector<int> drawn;
  for (int step = 1; step <= 137; ++step) {
    Frame(texts);
    drawn.push_back(t.PaneIntensity);
  }
  std::vector<int> expected;
  for (int value = 252; value >= 0; value -= 2) expected.push_back(value);
  while (expected.size() < 136) expected.push_back(0);
  expected.push_back(254);
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 0), 10);
  EXPECT_EQ(t.PageWipeKind, 1);

  // On screen: at intensity 0 the pane is gone while the canvas still holds
  // the page.
  t = Typewriter{};
  t.TypingHeld = 1;
  t.PageWipeKind = 2;
  t.PaneIntensity = 0;
  FillCanvas(Marker);
  Frame(texts);
  EXPECT_EQ(CanvasPixel(100, 100), Marker);
  EXPECT_EQ(p.layer.raster().ScreenPixel(PaneX + 100, PaneY + 100), Black);
}

TEST_F(TypewriterTest, TheCanvasIsDrawnAtItsPlaceEveryFrame) {
  const InvitationTexts texts = CustomTexts(std::string(690, ' '), "");
  FillCanvas(RgbColour(255, 255, 255));
  // Typing frames and wipe frames alike.
  for (const int held : {0, 1}) {
    t = Typewriter{};
    t.TypingHeld = held;
    t.PageWipeKind = 2;
    Frame(texts);
    const Raster& r = p.layer.raster();
    EXPECT_NE(r.ScreenPixel(PaneX, PaneY), Black) << held;
    EXPECT_NE(r.ScreenPixel(PaneX + PaneWidth - 1, PaneY + PaneHeight - 1), Black) << held;
    EXPECT_EQ(r.ScreenPixel(PaneX - 1, PaneY), Black) << held;
    EXPECT_EQ(r.ScreenPixel(PaneX, PaneY - 1), Black) << held;
    EXPECT_EQ(r.ScreenPixel(PaneX + PaneWidth, PaneY + PaneHeight - 1), Black) << held;
    EXPECT_EQ(r.ScreenPixel(PaneX + PaneWidth - 1, PaneY + PaneHeight), Black) << held;
  }
}

TEST_F(TypewriterTest, ACanvasThatCannotBeDrawnOnStillAdvancesAndIsShown) {
  Scroller scroller;
  InvitationTexts texts;
  BuildInvitationTexts(texts, scroller, t);
  Typewriter twin = t;
  HeadlessPlatform other;
  testing::MakeTypewriterFont(other.layer);
  other.layer.NewSprite(TypewriterPaneSprite, PaneWidth, PaneHeight);

  FillCanvas(Marker);
  const std::vector<Colour> before = Canvas().pixels;
  p.backend.FailDrawing(SpriteTarget(TypewriterPaneSprite));
  // Through page 2, its wipe, and into page 3.
  for (int frame = 1; frame <= 2 * 826 + 40; ++frame) {
    Frame(texts);
    DrawTypewriter(twin, texts, other.layer);
    ASSERT_EQ(t.TypeIndex, twin.TypeIndex) << frame;
    ASSERT_EQ(t.TypeColumn, twin.TypeColumn) << frame;
    ASSERT_EQ(t.TypeRow, twin.TypeRow) << frame;
    ASSERT_EQ(t.TypingHeld, twin.TypingHeld) << frame;
    ASSERT_EQ(t.PageWipeKind, twin.PageWipeKind) << frame;
    ASSERT_EQ(t.WipeY, twin.WipeY) << frame;
    ASSERT_EQ(t.PaneIntensity, twin.PaneIntensity) << frame;
  }
  EXPECT_EQ(Canvas().pixels, before);  // nothing typed, nothing wiped
  EXPECT_FALSE(p.layer.raster().BlockOpen());
  EXPECT_EQ(p.backend.PresentedFrames(), 2 * 826 + 40);  // no block left open
  EXPECT_NEAR(BlueOf(p.layer.raster().ScreenPixel(PaneX + 3, PaneY + 3)), BlueOf(Marker) * 254 / 255, 1);
}

}  // namespace
}  // namespace invitro
