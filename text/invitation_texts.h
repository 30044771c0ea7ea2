// The two texts of the intro: the pages the typewriter types and the message
// the sine scroller carries.  Both are built once at start-up and only read
// afterwards; positions in them count from 1.
#pragma once

#include <string>

namespace invitro {

struct Scroller;
struct Typewriter;

struct InvitationTexts {
  std::string PageText;    // 10 pages of 23 lines of 30 characters, back to back
  std::string ScrollText;  // the scroller's message, with three "@" pause marks
  int PageTextLength = 0;
  int ScrollTextLength = 0;
};

// Lines, pages and the geometry every reader of PageText relies on.
constexpr int PageLineWidth = 30;
constexpr int PageLines = 23;
constexpr int PageContentRows = 16;  // rows 16-22 of every page are blank
constexpr int PageCount = 10;
constexpr int PageSize = PageLineWidth * PageLines;

// Builds both texts, takes their lengths, and gives the scroller and the
// typewriter their starting values.
void BuildInvitationTexts(InvitationTexts& texts, Scroller& scroller, Typewriter& typewriter);

}  // namespace invitro
