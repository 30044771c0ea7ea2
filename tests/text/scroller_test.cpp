// The sine scroller on the headless platform with a stand-in font whose
// cells are solid colours: where each letter lands, the wave, the pauses on
// "@" and the start over at the end of the message.
#include "text/scroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "facts/party.h"
#include "facts/shared_facts.h"
#include "platform/trigonometry.h"
#include "text/typewriter.h"
#include "text_fixture.h"

namespace invitro {
namespace {

using testing::CustomTexts;
using testing::HeadlessPlatform;
using testing::ScrollCellAt;

// A tile found on screen: its font cell and its top row (-1: none).
struct Tile {
  int cell;
  int top;
};

Tile TileAt(const PlatformLayer& layer, int x) {
  for (int y = 0; y < ScreenHeight; ++y) {
    const int cell = ScrollCellAt(layer, x, y);
    if (cell >= 0) return {cell, y};
  }
  return {-1, -1};
}

struct ScrollerTest : ::testing::Test {
  ScrollerTest() { testing::MakeScrollerFont(p.layer); }
  void Start(InvitationTexts newTexts) {
    texts = std::move(newTexts);
    CreateScrollWave(s, texts.ScrollTextLength);
    InitScrollerWave(s, texts);
  }
  void StartWithOurTexts() {
    Typewriter typewriter;
    BuildInvitationTexts(texts, s, typewriter);
    CreateScrollWave(s, texts.ScrollTextLength);
    InitScrollerWave(s, texts);
  }
  // One frame; the screen is cleared first only when the test looks at it.
  void Frame(bool clear = true) {
    if (clear) p.layer.FillScreen(RgbColour(0, 0, 0));
    DrawScroller(s, texts, p.layer);
    p.layer.PresentScreen();
  }
  std::uint32_t Clock() { return p.layer.MillisecondClock(); }
  // Runs frames of a pause that began at s.ScrollPauseStart until it ends;
  // the pause must hold while at most 4000 ms have passed and end, with the
  // text moving 4 pixels, in the first frame in which more have passed.
  void RunPauseToItsEnd(int stillX) {
    bool sawExactly4000 = false;
    for (int frame = 0; frame < 400; ++frame) {
      const std::uint32_t elapsed = Clock() - s.ScrollPauseStart;
      sawExactly4000 = sawExactly4000 || elapsed == 4000;
      Frame(false);
      if (elapsed > 4000) {
        EXPECT_FALSE(s.ScrollPauseRunning);
        EXPECT_EQ(s.ScrollSpeed, 4);
        EXPECT_EQ(s.ScrollX, stillX - 4);
        EXPECT_TRUE(sawExactly4000);
        return;
      }
      ASSERT_TRUE(s.ScrollPauseRunning) << "ended after " << elapsed << " ms";
      ASSERT_EQ(s.ScrollX, stillX);
    }
    ADD_FAILURE() << "the pause never ended";
  }

  HeadlessPlatform p;
  Scroller s;
  InvitationTexts texts;
};

TEST(ScrollGlyph, EachCharacterHasItsCell) {
  struct Case {
    char c;
    int cell;
  };
  const Case cases[] = {
      {'A', 0},  {'M', 12}, {'Z', 25}, {'0', 26}, {'4', 30}, {'9', 35}, {'-', 36}, {':', 36},
      {')', 37}, {'(', 38}, {'.', 39}, {',', 40}, {'/', 41}, {'?', 41}, {'!', 42}, {'@', 43},
      {' ', 44}, {'\t', -13}, {'\x15', -1}, {'\x16', 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ScrollGlyph(c.c), c.cell) << "'" << c.c << "'";
}

TEST_F(ScrollerTest, FiguresAndMarksAreDrawnWithTheirCellsAndBlanksStillDrawATile) {
  Start(CustomTexts("", "X?:()A09 @-!.,/\t" + std::string(30, 'B')));
  for (ScrollWaveEntry& entry : s.ScrollWave) entry.Y = 200.0f;
  s.ScrollIndex = 2;  // position 1 is tested for a mark and is no "@"
  s.ScrollX = 0;
  s.ScrollSpeed = 0;
  Frame();
  const int expected[] = {41, 36, 38, 37, 0, 26, 35, 44, 43, 36, 42, 39, 40, 41, -1, 1};
  for (int slot = 0; slot < 16; ++slot) {
    const Tile tile = TileAt(p.layer, 32 * slot + 16);
    EXPECT_EQ(tile.cell, expected[slot]) << "slot " << slot;
    if (expected[slot] >= 0) {
      EXPECT_EQ(tile.top, 200) << "slot " << slot;
    }
  }
  // A tile is one whole 32 x 25 cell.
  EXPECT_EQ(ScrollCellAt(p.layer, 0, 200), 41);
  EXPECT_EQ(ScrollCellAt(p.layer, 31, 224), 41);
  EXPECT_EQ(ScrollCellAt(p.layer, 31, 225), -1);
  EXPECT_EQ(ScrollCellAt(p.layer, 0, 199), -1);
}

TEST_F(ScrollerTest, TheTextEntersAtTheRightEdge) {
  Start(CustomTexts("", "ABCDEFGHIJKLMNOP" + std::string(40, ' ')));
  Frame();
  // Slot 0 at 640 and slot 1 at 672 are drawn, slot 2 at 704 is not: the
  // last cell cut from the font is slot 1's.
  EXPECT_EQ(p.layer.raster().FindSprite(ScrollerFontSprite)->clipX, 32);
  EXPECT_EQ(p.backend.LastFrame(), std::vector<Colour>(ScreenWidth * ScreenHeight, 0));
  Frame();
  EXPECT_EQ(s.ScrollX, 632);
  EXPECT_EQ(TileAt(p.layer, 636).cell, 0);
  EXPECT_EQ(TileAt(p.layer, 639).cell, 0);
  EXPECT_EQ(TileAt(p.layer, 635).cell, -1);
  EXPECT_EQ(p.layer.raster().FindSprite(ScrollerFontSprite)->clipX, 32);
}

TEST_F(ScrollerTest, LettersRideTheWaveWithLastFramesHeight) {
  Start(CustomTexts("", "ABCDEFGHIJKLMNOPRSTUVWXY" + std::string(40, ' ')));
  // Position n in frame t sits at angle 8n + 2(t - 1) degrees: the height
  // the previous frame worked out.
  struct Case {
    int frame;
    int x;
    int cell;
    int top;
  };
  const Case cases[] = {
      {42, 476, 0, 450},  // 90 degrees, the crest
      {87, 296, 0, 422},  // 180
      {87, 328, 1, 418},  // 188
      {87, 360, 2, 414},  // 196
      {132, 116, 0, 394},  // 270, the trough
  };
  int frame = 0;
  for (const Case& c : cases) {
    while (frame < c.frame) {
      Frame(frame + 1 == c.frame);
      ++frame;
    }
    const Tile tile = TileAt(p.layer, c.x);
    EXPECT_EQ(tile.cell, c.cell) << "frame " << c.frame << " x " << c.x;
    EXPECT_EQ(tile.top, c.top) << "frame " << c.frame << " x " << c.x;
    EXPECT_EQ(TileAt(p.layer, c.x - 1).cell, c.cell == 0 ? -1 : c.cell - 1) << "frame " << c.frame;
  }
}

TEST_F(ScrollerTest, EveryFrameMovesTheEntriesOfTheLoopIndexOnly) {
  StartWithOurTexts();
  const int length = texts.ScrollTextLength;
  ASSERT_EQ(s.ScrollWave.size(), static_cast<std::size_t>(length + 2));
  EXPECT_EQ(s.ScrollWave[0].Angle, 0.0f);
  EXPECT_EQ(s.ScrollWave[5].Angle, 40.0f);
  EXPECT_NEAR(s.ScrollWave[5].Y, 28.0 * std::sin(40.0 * std::numbers::pi / 180.0), 1e-4);
  Frame();
  Frame();
  struct Case {
    int entry;
    float angle;
    float y;
  };
  const float last = static_cast<float>(8 * length);
  const Case cases[] = {
      {0, 4.0f, 422.0f + 28.0f * std::sin(DegreesToRadians(4.0))},
      {1, 12.0f, 422.0f + 28.0f * std::sin(DegreesToRadians(12.0))},
      {length - 1, last - 4.0f, 422.0f + 28.0f * std::sin(DegreesToRadians(last - 4.0f))},
      // The last position and the end entry never move.
      {length, last, 28.0f * std::sin(DegreesToRadians(last))},
      {length + 1, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.ScrollWave[c.entry].Angle, c.angle) << c.entry;
    EXPECT_FLOAT_EQ(s.ScrollWave[c.entry].Y, c.y) << c.entry;
  }
}

TEST_F(ScrollerTest, TheFirstPauseShowsTheGroupStandingStillForFourSeconds) {
  StartWithOurTexts();
  // 176 frames to the first step, then 8 frames a character: the first "@",
  // at position `mark`, has left slot 0 after frame 176 + 8 * (mark - 1).
  const int mark = static_cast<int>(texts.ScrollText.find('@')) + 1;
  ASSERT_GT(mark, 0);
  for (int frame = 1; frame <= 176 + 8 * (mark - 1); ++frame) Frame(false);
  EXPECT_EQ(s.ScrollIndex, mark + 1);
  EXPECT_EQ(s.ScrollX, -32);
  EXPECT_FALSE(s.ScrollPauseRunning);

  const std::uint32_t now = Clock();
  Frame();
  EXPECT_TRUE(s.ScrollPauseRunning);
  EXPECT_EQ(s.ScrollPauseStart, now);
  EXPECT_EQ(s.ScrollSpeed, 0);
  EXPECT_EQ(s.ScrollIndex, mark + 2);
  EXPECT_EQ(s.ScrollX, 0);
  for (int slot = 0; slot < 20; ++slot) {
    const int cell = ScrollGlyph(texts.ScrollText[static_cast<std::size_t>(mark + 1 + slot)]);
    for (const int x : {32 * slot, 32 * slot + 31}) EXPECT_EQ(TileAt(p.layer, x).cell, cell) << x;
  }
  RunPauseToItsEnd(0);
}

TEST_F(ScrollerTest, APauseEndsAfterFourSecondsAcrossTheClocksWrap) {
  Start(CustomTexts("", "AB@ CDEFGHIJKLMNOPRSTUVWXY" + std::string(40, ' ')));
  p.backend.AdvanceClock(std::int64_t{0xFFFFFFFF} - 1000 - Clock());
  s.ScrollIndex = 4;
  s.ScrollX = -32;
  Frame();
  ASSERT_TRUE(s.ScrollPauseRunning);
  EXPECT_GT(s.ScrollPauseStart, 0xFFFFF000u);
  RunPauseToItsEnd(0);
}

// Started as if 72 hours at 144 Hz had passed (each wave angle where a clock
// that never lost a step would have it), every letter's height changes in
// each frame of a second as it does in the show's first second.
TEST_F(ScrollerTest, LettersSwingAfterSeventyTwoHoursAsInTheFirstSecond) {
  constexpr int kFramesPerSecond = 144;
  constexpr double kDegrees72Hours = 2.0 * 72 * 3600 * kFramesPerSecond;
  StartWithOurTexts();
  const std::vector<ScrollWaveEntry> startWave = s.ScrollWave;
  // Each frame's change of height of every entry that moves.
  auto secondOfHeights = [&] {
    std::vector<std::vector<float>> changes;
    for (int frame = 0; frame < kFramesPerSecond; ++frame) {
      std::vector<float> before;
      for (int n = 0; n < texts.ScrollTextLength; ++n) before.push_back(s.ScrollWave[n].Y);
      Frame(false);
      std::vector<float> change;
      for (int n = 0; n < texts.ScrollTextLength; ++n) {
        change.push_back(s.ScrollWave[n].Y - before[n]);
      }
      changes.push_back(change);
    }
    return changes;
  };
  const auto first = secondOfHeights();

  s = Scroller{};
  s.ScrollWave = startWave;
  for (ScrollWaveEntry& entry : s.ScrollWave) {
    entry.Angle = static_cast<float>(entry.Angle + kDegrees72Hours);
  }
  const auto later = secondOfHeights();
  for (std::size_t frame = 0; frame < first.size(); ++frame) {
    for (std::size_t n = 0; n < first[frame].size(); ++n) {
      // The first difference is enough to tell.
      ASSERT_NEAR(later[frame][n], first[frame][n], 1e-3) << "frame " << frame << " entry " << n;
    }
  }
}

// The wave's heights keep the bits of a fresh sine of each angle: in the
// first frames, while the remembered sines fill; after every angle jumps
// 31 * 2^14 degrees on, where each lands in the slot of an angle of the first
// frames; and after a jump to just below the fold, on across it, where the
// angles of neighbouring entries fall back by whole turns one by one.
TEST_F(ScrollerTest, EachHeightIsTheSineOfItsAngleToTheBit) {
  StartWithOurTexts();
  struct Phase {
    const char* name;
    float jumpDegrees;  // added to every entry's angle first
    int frames;
    bool folds;
  };
  const Phase phases[] = {
      {"the first frames", 0.0f, 12, false},
      {"the slots of the first frames", 31 * 16384.0f, 12, false},
      {"the fold", 16384.0f - 8.0f * 40 - 2.0f * 24, 200, true},
  };
  for (const Phase& phase : phases) {
    for (ScrollWaveEntry& entry : s.ScrollWave) entry.Angle += phase.jumpDegrees;
    bool folded = false;  // some angle fell back by whole turns
    for (int frame = 1; frame <= phase.frames; ++frame) {
      Frame(false);
      for (int n = 0; n < texts.ScrollTextLength; ++n) {
        const float angle = s.ScrollWave[n].Angle;
        folded = folded || angle < s.ScrollWave[n + 1].Angle - 8.0f;
        const float y = static_cast<float>(422) + 28.0f * Sine(DegreesToRadians(angle));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(s.ScrollWave[n].Y), std::bit_cast<std::uint32_t>(y))
            << phase.name << ", frame " << frame << ", entry " << n << ", " << angle << " degrees";
      }
    }
    EXPECT_EQ(folded, phase.folds) << phase.name;
  }
}

TEST_F(ScrollerTest, MarksInARowAreAllTakenInOneFrame) {
  struct Case {
    std::string text;
    int index;
    int x;
    int indexAfter;
    int xAfter;
  };
  const Case cases[] = {
      {"AB@ CDEFG", 4, -32, 5, 0},
      {"AB@@ CDEFG", 4, -32, 6, 32},    // the second restarts the pause, 32 further right
      {"@ ABCDEFG", 1, 640, 3, 704},    // with the text at its start, position 1 is tested
      {"AB@CDEFG", 4, -32, 5, 0},       // the mark needs no space after it
  };
  for (const Case& c : cases) {
    s = Scroller{};
    Start(CustomTexts("", c.text + std::string(40, ' ')));
    s.ScrollIndex = c.index;
    s.ScrollX = c.x;
    const std::uint32_t now = Clock();
    Frame();
    EXPECT_TRUE(s.ScrollPauseRunning) << c.text;
    EXPECT_EQ(s.ScrollPauseStart, now) << c.text;
    EXPECT_EQ(s.ScrollSpeed, 0) << c.text;
    EXPECT_EQ(s.ScrollIndex, c.indexAfter) << c.text;
    EXPECT_EQ(s.ScrollX, c.xAfter) << c.text;
    if (c.xAfter == 0) {
      // Slot 0 shows the character after the mark, where it stood before.
      const char shown = c.text[c.indexAfter - 1];
      EXPECT_EQ(TileAt(p.layer, c.xAfter + 16).cell, ScrollGlyph(shown)) << c.text;
      EXPECT_EQ(TileAt(p.layer, c.xAfter - 1).cell, -1) << c.text;
    }
  }
}

TEST_F(ScrollerTest, NothingIsDrawnPastTheEndOfTheText) {
  Start(CustomTexts("", "ABC"));
  s.ScrollIndex = 2;
  s.ScrollX = 0;
  Frame();
  EXPECT_EQ(TileAt(p.layer, 16).cell, 1);
  EXPECT_EQ(TileAt(p.layer, 48).cell, 2);
  for (int x = 64; x < ScreenWidth; x += 32) EXPECT_EQ(TileAt(p.layer, x).cell, -1) << x;
  // A three-character text is all tail: the scroller starts over at once.
  EXPECT_EQ(s.ScrollIndex, 1);
  EXPECT_EQ(s.ScrollX, 640);
}

// The message's own marks: a pause at each, standing on the 20 characters
// after the mark's space; the scroller starts over 22 characters before the
// end, on a blank screen.
TEST_F(ScrollerTest, TheWholeMessagePausesThreeTimesAndStartsOverOnABlankScreen) {
  StartWithOurTexts();
  // What the screen shows of a character: a letter, a space, or '#'.
  auto shown = [](int cell) {
    return cell == ScrollerSpaceCell ? ' ' : cell >= 0 && cell <= 25 ? static_cast<char>('A' + cell) : '#';
  };
  std::vector<int> marks;
  for (std::size_t i = 0; i < texts.ScrollText.size(); ++i) {
    if (texts.ScrollText[i] == '@') marks.push_back(static_cast<int>(i) + 1);
  }
  const int lastIndex = texts.ScrollTextLength - 23;
  struct Pause {
    int indexAfter;
    std::string still;
  };
  std::vector<Pause> pauses;
  int highestIndex = 0;
  int frames = 0;
  for (;;) {
    ASSERT_LT(++frames, 20000) << "the scroller never started over";
    const bool pausedBefore = s.ScrollPauseRunning;
    const int indexBefore = s.ScrollIndex;
    // Look at the screen only in the frames that matter.
    const bool look = indexBefore >= lastIndex - 11 || (!pausedBefore && s.ScrollX == -32);
    Frame(look);
    if (s.ScrollPauseRunning && !pausedBefore) {
      std::string still;
      for (int slot = 0; slot < 20; ++slot) still += shown(TileAt(p.layer, 32 * slot + 16).cell);
      pauses.push_back({s.ScrollIndex, still});
    }
    if (s.ScrollIndex < indexBefore) {
      // Started over: the screen shows nothing but blank tiles.
      for (int x = 0; x < ScreenWidth; x += 8) {
        const int cell = TileAt(p.layer, x).cell;
        EXPECT_TRUE(cell == ScrollerSpaceCell || cell == -1) << "x " << x << " cell " << cell;
      }
      break;
    }
    highestIndex = std::max(highestIndex, s.ScrollIndex);
  }
  EXPECT_EQ(highestIndex, lastIndex);
  EXPECT_EQ(s.ScrollIndex, 1);
  EXPECT_EQ(s.ScrollX, 640);
  ASSERT_EQ(pauses.size(), marks.size());
  ASSERT_EQ(pauses.size(), 3u);
  for (std::size_t n = 0; n < marks.size(); ++n) {
    EXPECT_EQ(pauses[n].indexAfter, marks[n] + 2) << "mark at " << marks[n];
    std::string expected;
    for (int slot = 0; slot < 20; ++slot) {
      expected += shown(ScrollGlyph(texts.ScrollText[static_cast<std::size_t>(marks[n] + 1 + slot)]));
    }
    EXPECT_EQ(pauses[n].still, expected) << "mark at " << marks[n];
  }
  const std::size_t left = (20 - GroupName.size()) / 2;
  EXPECT_EQ(pauses[0].still,
            std::string(left, ' ') + std::string(GroupName) + std::string(20 - left - GroupName.size(), ' '));
}

}  // namespace
}  // namespace invitro
