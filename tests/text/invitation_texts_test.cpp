// The forms both texts keep whatever their wording: the page text's length,
// line kinds and page patterns, centred lines, the asterisk art and the
// headings, pause marks followed by their still frames.  Some cases also pin
// this year's texts on purpose, and fail when the wording or the party's
// facts change: the scroll text's length (1324), the positions of its pause
// marks (161, 234, 1144) and of its pieces' ends, the width of each still
// word, and the characters this year's texts use (no Q or 5 on the pages; no
// Q, Z, 5 or 7 in the scroller).  docs/changing.md lists them for the group
// that writes next year's texts.
#include "text/invitation_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>

#include "facts/party.h"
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
  EXPECT_EQ(built.texts.PageText.size(), 6900u);
  EXPECT_EQ(built.texts.PageTextLength, 6900);
  EXPECT_EQ(built.texts.ScrollTextLength, static_cast<int>(built.texts.ScrollText.size()));
  EXPECT_EQ(built.texts.ScrollTextLength, 1324) << "this year's message";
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

// This year's characters; the typewriter's font also holds Q and 5.
TEST(InvitationTexts, PageTextUsesOnlyWhatThePaneCanShow) {
  const BuiltTexts built;
  const std::string_view allowed = " ABCDEFGHIJKLMNOPRSTUVWXYZ012346789*,-./";
  std::vector<int> hyphens;
  for (std::size_t i = 0; i < built.texts.PageText.size(); ++i) {
    const char c = built.texts.PageText[i];
    EXPECT_NE(allowed.find(c), std::string_view::npos) << "'" << c << "' at " << i + 1;
    if (c == '-') hyphens.push_back(static_cast<int>(i) + 1);
    // Everything but the space and the hyphen has a glyph in the 16-pixel font.
    if (c != ' ' && c != '-') {
      EXPECT_GE(TypeGlyph(c), 0) << c;
      EXPECT_LE(TypeGlyph(c), 40) << c;
    }
  }
  // Exactly two hyphens, both on the visible rows of page 5.
  ASSERT_EQ(hyphens.size(), 2u);
  for (int position : hyphens) {
    EXPECT_EQ((position - 1) / PageSize, 4) << position;
    EXPECT_LT((position - 1) % PageSize, PageContentRows * PageLineWidth) << position;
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

// This year's characters; the scroller's font also holds Q, Z, 5 and 7.
TEST(InvitationTexts, ScrollTextUsesOnlyWhatTheScrollerFontCanShow) {
  const BuiltTexts built;
  const std::string_view allowed = " ABCDEFGHIJKLMNOPRSTUVWXY01234689!(),-./?@";
  for (std::size_t i = 0; i < built.texts.ScrollText.size(); ++i) {
    const char c = built.texts.ScrollText[i];
    EXPECT_NE(allowed.find(c), std::string_view::npos) << "'" << c << "' at " << i + 1;
    EXPECT_GE(ScrollGlyph(c), 0) << c;
    EXPECT_LE(ScrollGlyph(c), 44) << c;
  }
}

TEST(InvitationTexts, PauseMarksAreFollowedByTheirStillFrames) {
  const BuiltTexts built;
  const std::string& text = built.texts.ScrollText;
  std::vector<std::size_t> marks;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '@') marks.push_back(i + 1);
  }
  EXPECT_EQ(marks, (std::vector<std::size_t>{161, 234, 1144})) << "this year's message";

  // Appended piece by piece: GCC 12 at -O3 wrongly sees an overlapping copy
  // (-Wrestrict) in a chain of operator+ that starts from a literal.
  std::string partyAndYear = "(";
  partyAndYear.append(PartyShortName).append(" ").append(PartyYear).append(")");
  struct StillFrame {
    std::size_t mark;
    std::size_t before;
    std::size_t wordLength;
    std::string word;  // empty: any capital letters
  };
  // This year's words: ten letters, ten characters and three letters.
  const StillFrame frames[] = {
      {161, 5, 10, std::string(GroupName)},
      {234, 5, 10, partyAndYear},
      {1144, 8, 3, ""},
  };
  for (const StillFrame& f : frames) {
    ASSERT_LE(f.mark + 21, text.size());
    EXPECT_EQ(text[f.mark], ' ') << f.mark;  // position mark + 1
    const std::string frame = text.substr(f.mark + 1, 20);
    const std::size_t after = 20 - f.before - f.wordLength;
    EXPECT_EQ(frame.substr(0, f.before), std::string(f.before, ' ')) << frame;
    EXPECT_EQ(frame.substr(f.before + f.wordLength), std::string(after, ' ')) << frame;
    const std::string word = frame.substr(f.before, f.wordLength);
    if (!f.word.empty()) {
      EXPECT_EQ(word, f.word);
    } else {
      EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
          << word;
    }
  }
}

TEST(InvitationTexts, ScrollTextPiecesStartAndEndWhereTheyShould) {
  const BuiltTexts built;
  const std::string& text = built.texts.ScrollText;
  auto at = [&](std::size_t position) { return text[position - 1]; };
  auto run = [&](std::size_t first, std::size_t last, char c) {
    return text.substr(first - 1, last - first + 1) == std::string(last - first + 1, c);
  };
  // 27 leading spaces, then the first word.
  EXPECT_TRUE(run(1, 27, ' '));
  EXPECT_NE(at(28), ' ');
  // Where this year's pieces end.  The first ends in 8 spaces at 328-335;
  // the second follows at once and ends in one space at 559.
  EXPECT_NE(at(327), ' ');
  EXPECT_TRUE(run(328, 335, ' '));
  EXPECT_NE(at(336), ' ');
  EXPECT_NE(at(558), ' ');
  EXPECT_EQ(at(559), ' ');
  EXPECT_NE(at(560), ' ');
  // The third piece closes with 2 spaces and 26 full stops; the fourth is
  // "...." and 24 spaces.
  EXPECT_NE(at(1268), ' ');
  EXPECT_TRUE(run(1269, 1270, ' '));
  EXPECT_TRUE(run(1271, 1300, '.'));
  EXPECT_TRUE(run(1301, 1324, ' '));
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
