// The pages the typewriter types and the message the scroller carries.
// Each page row below is one 30-character line exactly as it appears in the
// pane; rows 16-22 of every page are blank and added by BuildInvitationTexts.
// The party's facts (names, dates, place, hosts) are spelled from
// facts/party.h, which the build writes from facts/party.txt.
#include "text/invitation_texts.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "facts/party.h"
#include "facts/shared_facts.h"
#include "text/scroller.h"
#include "text/typewriter.h"

namespace invitro {

// Never defined: a line that reaches one of these calls while it is built
// at compile time does not compile, and the compiler names the call.
void ThisLineIsLongerThanItsWidth();
void ThisLineIsShorterThanItsWidth();

namespace {

// Exactly `Width` characters, written out or joined from pieces at compile
// time; text of any other length does not compile.
template <std::size_t Width>
class FixedLine {
 public:
  template <std::size_t N>
  consteval FixedLine(const char (&text)[N]) : FixedLine({std::string_view(text, N - 1)}) {}
  consteval FixedLine(std::initializer_list<std::string_view> pieces) {
    std::size_t at = 0;
    for (std::string_view piece : pieces) {
      for (char c : piece) {
        if (at == Width) ThisLineIsLongerThanItsWidth();
        chars_[at++] = c;
      }
    }
    if (at != Width) ThisLineIsShorterThanItsWidth();
  }
  constexpr std::string_view View() const { return {chars_.data(), Width}; }

 private:
  std::array<char, Width> chars_{};
};

// The pieces joined and centred in `Width` characters, one space more on the
// right when the spaces do not halve.  Pieces longer than that do not
// compile.
template <std::size_t Width, typename... Pieces>
consteval FixedLine<Width> Centred(Pieces... pieces) {
  constexpr std::string_view Spaces = "                              ";
  static_assert(Width <= Spaces.size());
  const std::size_t length = (std::string_view(pieces).size() + ...);
  const std::size_t left = length < Width ? (Width - length) / 2 : 0;
  const std::size_t right = length < Width ? Width - length - left : 0;
  return {Spaces.substr(0, left), std::string_view(pieces)..., Spaces.substr(0, right)};
}

// A row of text centred inside the frame's two asterisks (kind T), and one
// centred across the whole line (kind O): how the rows that state a fact are
// made, so they stay centred whatever the fact's length.
template <typename... Pieces>
consteval FixedLine<PageLineWidth> Boxed(Pieces... pieces) {
  return {"*", Centred<PageLineWidth - 2>(pieces...).View(), "*"};
}
template <typename... Pieces>
consteval FixedLine<PageLineWidth> Open(Pieces... pieces) {
  return Centred<PageLineWidth>(pieces...);
}

// The characters of a fact must be ones that both fonts hold: a space or a
// cell of the typewriter's font, and a space or a cell of the scroller's
// (its two figures, which stand for parentheses, left out).
consteval bool FontsHold(std::string_view fact) {
  for (const char c : fact) {
    const bool typed = c == ' ' || TypewriterFontCells.find(c) != std::string_view::npos;
    const bool scrolled = c == ' ' || (ScrollerFontCells.find(c) != std::string_view::npos && c != '(' && c != ')');
    if (!typed || !scrolled) return false;
  }
  return true;
}
static_assert(FontsHold(GroupName), "GroupName in facts/party.txt has a character the fonts lack");
static_assert(FontsHold(PartyName), "PartyName in facts/party.txt has a character the fonts lack");
static_assert(FontsHold(PartyShortName), "PartyShortName in facts/party.txt has a character the fonts lack");
static_assert(FontsHold(PartyMonth), "PartyMonth in facts/party.txt has a character the fonts lack");
static_assert(FontsHold(PartyHosts), "PartyHosts in facts/party.txt has a character the fonts lack");
static_assert(FontsHold(PartyTown), "PartyTown in facts/party.txt has a character the fonts lack");
static_assert(FontsHold(PartyCountry), "PartyCountry in facts/party.txt has a character the fonts lack");
static_assert(FontsHold(PartyWebSite), "PartyWebSite in facts/party.txt has a character the fonts lack");

// The asterisk art holds asterisks and spaces only.
consteval bool AsteriskArt() {
  for (std::string_view row : PartyShortNameArt) {
    if (row.find_first_not_of("* ") != std::string_view::npos) return false;
  }
  return true;
}
static_assert(AsteriskArt(), "PartyShortNameArt in facts/party.txt holds more than '*' and '.'");

using PageRows = std::array<FixedLine<PageLineWidth>, PageContentRows>;

// Blank: the pane stays empty while the first page is typed.
constexpr PageRows PageOne = {
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
};
// The invitation, with the party's short name in asterisk letters.
constexpr PageRows PageTwo = {
    "******************************",
    "*                            *",
    Boxed(GroupName, " PROUDLY"),
    "*       INVITES YOU TO       *",
    "*                            *",
    {"*", PartyShortNameArt[0], "*"},
    {"*", PartyShortNameArt[1], "*"},
    {"*", PartyShortNameArt[2], "*"},
    {"*", PartyShortNameArt[3], "*"},
    {"*", PartyShortNameArt[4], "*"},
    {"*", PartyShortNameArt[5], "*"},
    "*                            *",
    Boxed("HOSTED BY ", PartyHosts),
    Boxed(PartyFirstDayOrdinal, " TO ", PartyLastDayOrdinal, " ", PartyMonth, " ", PartyYear),
    Boxed("IN ", PartyTown, ", ", PartyCountry),
    "******************************",
};
// Who the party is for.
constexpr PageRows PageThree = {
    "******************************",
    "*                            *",
    Boxed(PartyName, " IS A DEMO PARTY"),
    "*                            *",
    "* FOR THE WHOLE SCENE FAMILY *",
    "*                            *",
    "*                            *",
    "*                            *",
    "*                            *",
    "*       FIRST TIMER OR       *",
    "*                            *",
    "*   GREY BEARDED VETERAN,    *",
    "*                            *",
    "*   YOU ARE MOST WELCOME.    *",
    "*                            *",
    "******************************",
};
// The programme and the web address.
constexpr PageRows PageFour = {
    "******************************",
    "*                            *",
    "* COME TO HAVE FUN, TO CODE, *",
    "*                            *",
    "*  DRAW, TRACK AND RELEASE,  *",
    "*                            *",
    "* ENJOY TALKS AND LIVE ACTS, *",
    "*                            *",
    "*   OLDSCHOOL COMPETITIONS   *",
    "*                            *",
    "* AND NEWSCHOOL COMPETITIONS *",
    "*                            *",
    "*                            *",
    Boxed(PartyWebSite),
    "*                            *",
    "******************************",
};
// Prizes and the competition machine; the two hyphens type as gaps.
constexpr PageRows PageFive = {
    "    * PRIZES AND MACHINE *    ",
    "                              ",
    " REAL PRIZES IN EVERY COMPO.  ",
    "                              ",
    "THE COMPO MACHINE - A PC WITH ",
    "                              ",
    " A 16 CORE CPU, 64 GB OF RAM, ",
    "                              ",
    "A FAST GPU - AND A BIG SCREEN.",
    "                              ",
    " REMOTE ENTRIES ARE WELCOME.  ",
    "                              ",
    "   ALL RULES AND DETAILS AT   ",
    "                              ",
    Open(PartyWebSite),
    "                              ",
};
// The competitions.
constexpr PageRows PageSix = {
    "******************************",
    "*                            *",
    "*      THE COMPETITIONS      *",
    "*                            *",
    "*  OLDSCHOOL TRACKED MUSIC,  *",
    "*  NEWSCHOOL TRACKED MUSIC,  *",
    "*       STREAMED MUSIC       *",
    "*                            *",
    "*  PIXEL AND FREESTYLE GFX   *",
    "*                            *",
    "*    4K INTRO, 64K INTRO,    *",
    "*  OLDSCHOOL DEMO, PC DEMO   *",
    "*                            *",
    "*       WILD AND PHOTO       *",
    "*                            *",
    "******************************",
};
// Food, drink and sleep.
constexpr PageRows PageSeven = {
    "******************************",
    "*                            *",
    "*  FREE BREAKFAST EVERY DAY  *",
    "*                            *",
    "*    A BAR WITH WARM FOOD    *",
    "* AND COLD DRINKS ALL NIGHT  *",
    "*                            *",
    "*RESTAURANTS ROUND THE CORNER*",
    "*                            *",
    "*                            *",
    "*  BRING A MAT AND A PILLOW  *",
    "* FOR THE SLEEPING ROOM, OR  *",
    "*BOOK ONE OF THE HOSTELS AND *",
    "*       HOTELS NEARBY        *",
    "*                            *",
    "******************************",
};
// Credits, and where to read about the hidden songs.
constexpr PageRows PageEight = {
    "                              ",
    "         * CREDITS *          ",
    "                              ",
    "                              ",
    "  SPLASH PICTURE BY MOSSLING  ",
    "                              ",
    "    SOUNDTRACK BY TIDEHOLM    ",
    "                              ",
    "  16 PIXEL FONT BY INKWEASEL  ",
    "                              ",
    "32 PX FONT, LOGO, CODE BY ELK ",
    "                              ",
    "THE SCROLLER AND THE INFO FILE",
    "TELL HOW TO FIND HIDDEN SONGS ",
    "                              ",
    "                              ",
};
// Greetings.
constexpr PageRows PageNine = {
    "        * GREETINGS *         ",
    "                              ",
    "   BYTEFJORD, COBALT OWLS,    ",
    "                              ",
    "   DUSTPIXEL, ECHO LANTERN,   ",
    "                              ",
    "FERROCAT, GLOWBARN, HEXMEADOW,",
    "                              ",
    "    IRONKITE, JADE RAVENS,    ",
    "                              ",
    "   KILOBLOOM, LUMEN DRIFT,    ",
    "                              ",
    "   MARSHBYTE, NEON BADGERS,   ",
    "                              ",
    "  OAKSIGNAL, PLASMA HERONS,   ",
    "                              ",
};
// More greetings.
constexpr PageRows PageTen = {
    "      * MORE GREETINGS *      ",
    "                              ",
    " RIMFROST, SALTWIRE, TINFOX,  ",
    "                              ",
    " UMBRA TOADS, VELVET MITTENS, ",
    "                              ",
    "    WAVEMOLD, XENOPUFFIN,     ",
    "                              ",
    "   YELLOW GEARS, ZINKDUCK,    ",
    "                              ",
    Open(PartyHosts, ", AND ALL"),
    "                              ",
    " THE FRIENDS WE FORGOT HERE.  ",
    "                              ",
    Open("SEE YOU IN ", PartyMonth, "."),
    "                              ",
};

constexpr std::array<const PageRows*, PageCount> Pages = {
    &PageOne, &PageTwo, &PageThree, &PageFour, &PageFive,
    &PageSix, &PageSeven, &PageEight, &PageNine, &PageTen,
};

// A "@" stops the scroller once it has left the screen; the 20 characters
// after the space that follows it stand still in the middle of the screen for
// the pause: the word centred in them.
constexpr std::size_t StandingWordWidth = 20;

constexpr FixedLine<StandingWordWidth> GroupWord = Centred<StandingWordWidth>(GroupName);
constexpr FixedLine<StandingWordWidth> PartyWord =
    Centred<StandingWordWidth>("(", PartyShortName, " ", PartyYear, ")");
constexpr FixedLine<StandingWordWidth> FriendWord = Centred<StandingWordWidth>("BOJ");

// The message, piece by piece.
constexpr std::string_view ScrollPieces[] = {
    "                           "  // 27 spaces: the text enters from the right
    "HEY THERE, YOU LOVELY PEOPLE OF THE SCENE! GRAB A DRINK AND "
    "LEAN BACK, BECAUSE THIS IS A BRAND NEW INVITATION INTRO, "
    "MADE FOR YOU BY "
    "@ ",
    GroupWord.View(),
    "...WHO ARE VERY HAPPY TO INVITE EACH ONE OF YOU TO "
    "@ ",
    PartyWord.View(),
    "...A ",
    PartyDaysWord,
    " DAY DEMO PARTY IN ",
    PartyTown,
    ", ",
    PartyCountry,
    ", ON ",
    PartyDates,
    "!!"
    "        ",

    PartyName,
    " HAS BEEN HELD EVERY YEAR SINCE ",
    PartyFirstYear,
    " AND WELCOMES "
    "ALL MACHINES, C64, AMIGA, ATARI, PC AND MORE. ",
    PartyHours,
    " HOURS OF "
    "CODE, PIXELS, MUSIC AND GOOD OLD FRIENDS! READ ALL ABOUT IT "
    "IN ",
    InformationFileName,
    ", WHICH COMES WITH THIS INTRO. ",

    "AND NOW A LITTLE GAME FOR YOU... TEN OLD SONGS ARE HIDDEN "
    "IN THIS PRODUCTION. FIND THEM ALL, THEN POST THE TITLE AND "
    "THE AUTHOR OF EACH ONE IN THE COMMENTS ON YOUR FAVOURITE "
    "DEMOSCENE WEB SITE. WHICH KEYS? READ THE INFO FILE, IT "
    "KNOWS! NOW SOME PERSONAL THANKS... TO MOSSLING FOR THE "
    "SPLASH PICTURE, TO TIDEHOLM FOR THE TUNES AND TO INKWEASEL "
    "FOR THE LITTLE FONT UP THERE. YOU ROCK!! AND TO ",
    PartyHosts,
    " FOR HOSTING US ALL AGAIN - WITHOUT YOU THERE "
    "WOULD BE NO ",
    PartyName,
    " AT ALL! THE BIGGEST HUG OF ALL GOES "
    "TO MY DEAR OLD FRIEND AND PARTY BUDDY OF MANY YEARS, THE "
    "ONE AND ONLY..."
    "@ ",
    FriendWord.View(),
    "...GREETINGS TO ALL FELLOW ",
    GroupName,
    " MEMBERS AND TO EVERY "
    "OLD FRIEND OUT THERE. THE TEXT STARTS OVER!!"
    "  "
    "..........................",

    // Blank to the end, so the screen is empty when the scroller starts over.
    "...."
    "                        ",
};

}  // namespace

void BuildInvitationTexts(InvitationTexts& texts, Scroller& scroller, Typewriter& typewriter) {
  const std::string blankLine(PageLineWidth, ' ');
  texts.PageText.clear();
  texts.PageText.reserve(PageCount * PageSize);
  for (const PageRows* page : Pages) {
    for (const FixedLine<PageLineWidth>& row : *page) texts.PageText.append(row.View());
    for (int row = PageContentRows; row < PageLines; ++row) texts.PageText.append(blankLine);
  }

  texts.ScrollText.clear();
  for (std::string_view piece : ScrollPieces) texts.ScrollText.append(piece);

  texts.ScrollTextLength = static_cast<int>(texts.ScrollText.size());
  texts.PageTextLength = static_cast<int>(texts.PageText.size());

  // Starting values; the wave table is made later from ScrollTextLength.
  scroller = Scroller{};
  typewriter = Typewriter{};
}

}  // namespace invitro
