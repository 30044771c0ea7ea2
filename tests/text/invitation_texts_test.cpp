// The forms both texts keep whatever their wording and the party's facts:
// the page text's length, line kinds and page patterns, centred lines, the
// asterisk art and the headings, the characters the fonts can show, pause
// marks followed by their still frames, and how the message's pieces start
// and end.  Every position is found in the built texts; this year's figures
// (the message's length, where its marks stand) are pinned by the golden
// table tests/golden/texts.txt, which scripts/record-references writes.
#include "text/invitation_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "facts/party.h"
#include "facts/shared_facts.h"
#include "text/scroller.h"
#include "text/typewriter.h"

namespace invitro {
namespace {

struct BuiltTexts {
  BuiltTexts() { BuildInvitationTexts(texts, scroller, typewriter); }
  InvitationTexts texts;
  Scroller scroller;
  Typewriter typewriter;
};

// The line's kind: F frame, S side, T boxed text, B blank, O open text.
char LineKind(std::string_view line) {
  if (line.find_first_not_of('*') == std::string_view::npos) return 'F';
  if (line.find_first_not_of(' ') == std::string_view::npos) return 'B';
  if (line.front() == '*' && line.back() == '*') {
    const std::string_view inside = line.substr(1, line.size() - 2);
    return inside.find_first_not_of(' ') == std::string_view::npos ? 'S' : 'T';
  }
  return 'O';
}

// The text of a line without its frame, and the spaces on either side.
struct Margins {
  std::size_t left;
  std::size_t right;
};
Margins MarginsOf(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  return {first, text.size() - 1 - last};
}

std::string_view Row(const InvitationTexts& texts, int page, int row) {
  const std::size_t at = static_cast<std::size_t>((page - 1) * PageSize + row * PageLineWidth);
  return std::string_view(texts.PageText).substr(at, PageLineWidth);
}

TEST(InvitationTexts, LengthsAreMeasuredFromTheFinishedTexts) {
  const BuiltTexts built;
  EXPECT_EQ(built.texts.PageText.size(), static_cast<std::size_t>(PageCount * PageSize));
  EXPECT_EQ(built.texts.PageTextLength, PageCount * PageSize);
  EXPECT_EQ(built.texts.ScrollTextLength, static_cast<int>(built.texts.ScrollText.size()));
  EXPECT_GT(built.texts.ScrollTextLength, 0);
}

TEST(InvitationTexts, EveryPageHasItsRowPatternAndSevenBlankRows) {
  const std::array<std::string_view, PageCount> patterns = {
      "BBBBBBBBBBBBBBBB", "FSTTSTTTTTTSTTTF", "FSTSTSSSSTSTSTSF", "FSTSTSTSTSTSSTSF",
      "OBOBOBOBOBOBOBOB", "FSTSTTTSTSTTSTSF", "FSTSTTSTSSTTTTSF", "BOBBOBOBOBOBOOBB",
      "OBOBOBOBOBOBOBOB", "OBOBOBOBOBOBOBOB",
  };
  const BuiltTexts built;
  for (int page = 1; page <= PageCount; ++page) {
    std::string kinds;
    for (int row = 0; row < PageLines; ++row) kinds += LineKind(Row(built.texts, page, row));
    EXPECT_EQ(kinds, std::string(patterns[page - 1]) + "BBBBBBB")
        << "page " << page;
  }
}

TEST(InvitationTexts, TextLinesAreCentredByHand) {
  const BuiltTexts built;
  for (int page = 1; page <= PageCount; ++page) {
    for (int row = 0; row < PageContentRows; ++row) {
      const std::string_view line = Row(built.texts, page, row);
      const char kind = LineKind(line);
      if (kind != 'T' && kind != 'O') continue;
      const Margins m = MarginsOf(kind == 'T' ? line.substr(1, 28) : line);
      const std::size_t difference = m.left > m.right ? m.left - m.right : m.right - m.left;
      EXPECT_LE(difference, 4u) << "page " << page << " row " << row << ": \"" << line << '"';
    }
  }
}

// The typewriter's font cells, the space and the hyphen, which types as a
// gap; the hyphens stand on rows the pane shows.
TEST(InvitationTexts, PageTextUsesOnlyWhatThePaneCanShow) {
  const BuiltTexts built;
  const std::string allowed = std::string(TypewriterFontCells) + " -";
  for (std::size_t i = 0; i < built.texts.PageText.size(); ++i) {
    const char c = built.texts.PageText[i];
    EXPECT_NE(allowed.find(c), std::string::npos) << "'" << c << "' at " << i + 1;
    if (c != ' ' && c != '-') {
      EXPECT_GE(TypeGlyph(c), 0) << c;
      EXPECT_LT(TypeGlyph(c), static_cast<int>(TypewriterFontCells.size())) << c;
    }
    if (c == '-') {
      EXPECT_LT(static_cast<int>(i) % PageSize, PageContentRows * PageLineWidth) << i + 1;
    }
  }
}

TEST(InvitationTexts, PageTwoCarriesAsteriskArtAndOpenPagesCarryHeadings) {
  const BuiltTexts built;
  for (int row = 5; row <= 10; ++row) {
    const std::string_view inside = Row(built.texts, 2, row).substr(1, 28);
    EXPECT_EQ(inside.find_first_not_of("* "), std::string_view::npos) << inside;
    EXPECT_NE(inside.find('*'), std::string_view::npos) << "row " << row;
  }
  struct Heading {
    int page;
    int row;
  };
  for (const Heading h : {Heading{5, 0}, Heading{8, 1}, Heading{9, 0}, Heading{10, 0}}) {
    const std::string_view line = Row(built.texts, h.page, h.row);
    const Margins m = MarginsOf(line);
    const std::string_view text = line.substr(m.left, line.size() - m.left - m.right);
    EXPECT_TRUE(text.starts_with("* ") && text.ends_with(" *")) << "page " << h.page << ": " << line;
  }
}

// The scroller font's cells, the space, the pause mark, and the question
// mark, which the font lacks and shows through the wrap below "A" as the
// slash.
TEST(InvitationTexts, ScrollTextUsesOnlyWhatTheScrollerFontCanShow) {
  const BuiltTexts built;
  const std::string allowed = std::string(ScrollerFontCells) + " @?";
  for (std::size_t i = 0; i < built.texts.ScrollText.size(); ++i) {
    const char c = built.texts.ScrollText[i];
    EXPECT_NE(allowed.find(c), std::string::npos) << "'" << c << "' at " << i + 1;
    EXPECT_GE(ScrollGlyph(c), 0) << c;
    EXPECT_LE(ScrollGlyph(c), ScrollerSpaceCell) << c;
  }
  EXPECT_EQ(ScrollGlyph('?'), static_cast<int>(ScrollerFontCells.find('/')));
}

// Where the marks stand, counted from 1.
std::vector<std::size_t> PauseMarks(const std::string& text) {
  std::vector<std::size_t> marks;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '@') marks.push_back(i + 1);
  }
  return marks;
}

// Three marks: the group, the party and its year, and a friend's name, each
// centred in the 20 characters after the space that follows its mark.
TEST(InvitationTexts, PauseMarksAreFollowedByTheirStillFrames) {
  const BuiltTexts built;
  const std::string& text = built.texts.ScrollText;
  const std::vector<std::size_t> marks = PauseMarks(text);
  ASSERT_EQ(marks.size(), 3u);

  // Appended piece by piece: GCC 12 at -O3 wrongly sees an overlapping copy
  // (-Wrestrict) in a chain of operator+ that starts from a literal.
  std::string partyAndYear = "(";
  partyAndYear.append(PartyShortName).append(" ").append(PartyYear).append(")");
  const std::string words[] = {std::string(GroupName), partyAndYear, ""};  // "": capital letters
  for (std::size_t n = 0; n < marks.size(); ++n) {
    const std::size_t mark = marks[n];
    ASSERT_LE(mark + 21, text.size());
    EXPECT_EQ(text[mark], ' ') << mark;  // position mark + 1
    const std::string frame = text.substr(mark + 1, 20);
    const std::size_t first = frame.find_first_not_of(' ');
    ASSERT_NE(first, std::string::npos) << "mark at " << mark;
    const std::size_t length = frame.find_last_not_of(' ') + 1 - first;
    EXPECT_EQ(first, (20 - length) / 2) << "mark at " << mark << ": \"" << frame << '"';
    const std::string word = frame.substr(first, length);
    if (!words[n].empty()) {
      EXPECT_EQ(word, words[n]);
    } else {
      EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
          << word;
    }
  }
}

// The pieces joined: the text enters from the right after 27 spaces; the
// first piece ends in "!!" and 8 spaces; the third closes with 2 spaces and
// 26 full stops, and the fourth is "...." and 24 spaces, so the screen is
// blank when the scroller starts over.  Elsewhere words stand one space
// apart, but for the still frames.
TEST(InvitationTexts, ScrollTextPiecesStartAndEndWhereTheyShould) {
  const BuiltTexts built;
  const std::string& text = built.texts.ScrollText;
  ASSERT_GT(text.size(), 27u + 56u);
  EXPECT_EQ(text.substr(0, 27), std::string(27, ' '));
  EXPECT_NE(text[27], ' ');

  const std::string tail = "  " + std::string(30, '.') + std::string(24, ' ');
  ASSERT_TRUE(text.ends_with(tail)) << text.substr(text.size() - tail.size());
  const std::size_t tailStart = text.size() - tail.size();
  EXPECT_NE(text[tailStart - 1], ' ');

  const std::size_t firstEnd = text.find("!!");
  ASSERT_NE(firstEnd, std::string::npos);
  EXPECT_EQ(text.substr(firstEnd + 2, 8), std::string(8, ' '));
  EXPECT_NE(text[firstEnd + 10], ' ');

  // Every other run of spaces is one space long.
  std::vector<bool> designed(text.size(), false);
  for (std::size_t i = 0; i < 27; ++i) designed[i] = true;
  for (std::size_t i = firstEnd + 2; i < firstEnd + 10; ++i) designed[i] = true;
  for (std::size_t i = tailStart; i < text.size(); ++i) designed[i] = true;
  for (const std::size_t mark : PauseMarks(text)) {
    for (std::size_t i = mark; i < mark + 21 && i < text.size(); ++i) designed[i] = true;
  }
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (designed[i] || designed[i - 1]) continue;
    EXPECT_FALSE(text[i] == ' ' && text[i - 1] == ' ') << "two spaces at " << i << ": \""
                                                       << text.substr(i < 20 ? 0 : i - 20, 40) << '"';
  }
}

TEST(InvitationTexts, BuildingGivesTheEffectsTheirStartingValues) {
  InvitationTexts texts;
  Scroller scroller;
  scroller.ScrollSpeed = 0;
  scroller.ScrollX = -40;
  scroller.ScrollIndex = 77;
  scroller.ScrollPauseStart = 1234;
  scroller.ScrollPauseRunning = true;
  Typewriter typewriter;
  typewriter.TypeIndex = 600;
  typewriter.TypeColumn = 3;
  typewriter.TypeRow = 9;
  typewriter.TypingHeld = 1;
  typewriter.PageWipeKind = 5;
  typewriter.WipeY = 40;
  typewriter.WipeX = 40;
  typewriter.PaneIntensity = 12;

  BuildInvitationTexts(texts, scroller, typewriter);

  EXPECT_EQ(scroller.ScrollGlyphWidth, 32);
  EXPECT_EQ(scroller.ScrollGlyphHeight, 25);
  EXPECT_EQ(scroller.ScrollSpeed, 4);
  EXPECT_EQ(scroller.ScrollX, 640);
  EXPECT_EQ(scroller.ScrollIndex, 1);
  EXPECT_FALSE(scroller.ScrollPauseRunning);
  EXPECT_EQ(typewriter.TypeIndex, 1);
  EXPECT_EQ(typewriter.TypeColumn, 0);
  EXPECT_EQ(typewriter.TypeRow, 0);
  EXPECT_EQ(typewriter.TypingHeld, 0);
  EXPECT_EQ(typewriter.PageWipeKind, 1);
  EXPECT_EQ(typewriter.WipeY, 0);
  EXPECT_EQ(typewriter.WipeX, 0);
  EXPECT_EQ(typewriter.PaneIntensity, 254);
}

}  // namespace
}  // namespace invitro
