// The pages the typewriter types and the message the scroller carries.
// Each page row below is one 30-character line exactly as it appears in the
// pane; rows 16-22 of every page are blank and added by BuildInvitationTexts.
#include "text/invitation_texts.h"

#include <array>
#include <string_view>

#include "text/scroller.h"
#include "text/typewriter.h"

namespace invitro {
namespace {

using PageRows = std::array<std::string_view, PageContentRows>;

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
    "*     GLIMMERHAX PROUDLY     *",
    "*       INVITES YOU TO       *",
    "*                            *",
    "*   *****   **  **  **  **   *",
    "*   **  **   ****   **  **   *",
    "*   **  **    **    **  **   *",
    "*   *****     **    **  **   *",
    "*   **       ****    ****    *",
    "*   **      **  **    **     *",
    "*                            *",
    "*HOSTED BY THE KELPMILL CREW *",
    "* 26TH TO 28TH DECEMBER 2026 *",
    "*     IN VARBERG, SWEDEN     *",
    "******************************",
};
// Who the party is for.
constexpr PageRows PageThree = {
    "******************************",
    "*                            *",
    "* PIXELVARV IS A DEMO PARTY  *",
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
    "*     WWW.PIXELVARV.ORG      *",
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
    "      WWW.PIXELVARV.ORG       ",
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
    "  THE KELPMILL CREW, AND ALL  ",
    "                              ",
    " THE FRIENDS WE FORGOT HERE.  ",
    "                              ",
    "     SEE YOU IN DECEMBER.     ",
    "                              ",
};

constexpr std::array<const PageRows*, PageCount> Pages = {
    &PageOne, &PageTwo, &PageThree, &PageFour, &PageFive,
    &PageSix, &PageSeven, &PageEight, &PageNine, &PageTen,
};

consteval bool EveryRowIsOneLine() {
  for (const PageRows* page : Pages) {
    for (std::string_view row : *page) {
      if (row.size() != PageLineWidth) return false;
    }
  }
  return true;
}
static_assert(EveryRowIsOneLine(), "every page row is exactly 30 characters");

// The message, in four pieces.  A "@" stops the scroller once it has left the
// screen; the 20 characters after the space that follows it stand still
// in the middle of the screen for the pause.
constexpr std::string_view ScrollPieceOne =
    "                           "  // 27 spaces: the text enters from the right
    "HEY THERE, YOU LOVELY PEOPLE OF THE SCENE! GRAB A DRINK AND "
    "LEAN BACK, BECAUSE THIS IS A BRAND NEW INVITATION INTRO, "
    "MADE FOR YOU BY "
    "@ "
    "     GLIMMERHAX     "
    "...WHO ARE VERY HAPPY TO INVITE EACH ONE OF YOU TO "
    "@ "
    "     (PXV 2026)     "
    "...A THREE DAY DEMO PARTY IN VARBERG, SWEDEN, "
    "ON 26 - 28 DECEMBER 2026!!"
    "        ";

constexpr std::string_view ScrollPieceTwo =
    "PIXELVARV HAS BEEN HELD EVERY YEAR SINCE 2009 AND WELCOMES "
    "ALL MACHINES, C64, AMIGA, ATARI, PC AND MORE. 48 HOURS OF "
    "CODE, PIXELS, MUSIC AND GOOD OLD FRIENDS! READ ALL ABOUT IT "
    "IN PIXELVARV.TXT, WHICH COMES WITH THIS INTRO. ";

constexpr std::string_view ScrollPieceThree =
    "AND NOW A LITTLE GAME FOR YOU... TEN OLD SONGS ARE HIDDEN "
    "IN THIS PRODUCTION. FIND THEM ALL, THEN POST THE TITLE AND "
    "THE AUTHOR OF EACH ONE IN THE COMMENTS ON YOUR FAVOURITE "
    "DEMOSCENE WEB SITE. WHICH KEYS? READ THE INFO FILE, IT "
    "KNOWS! NOW SOME PERSONAL THANKS... TO MOSSLING FOR THE "
    "SPLASH PICTURE, TO TIDEHOLM FOR THE TUNES AND TO INKWEASEL "
    "FOR THE LITTLE FONT UP THERE. YOU ROCK!! AND TO THE "
    "KELPMILL CREW FOR HOSTING US ALL AGAIN - WITHOUT YOU THERE "
    "WOULD BE NO PIXELVARV AT ALL! THE BIGGEST HUG OF ALL GOES "
    "TO MY DEAR OLD FRIEND AND PARTY BUDDY OF MANY YEARS, THE "
    "ONE AND ONLY..."
    "@ "
    "        BOJ         "
    "...GREETINGS TO ALL FELLOW GLIMMERHAX MEMBERS AND TO EVERY "
    "OLD FRIEND OUT THERE. THE TEXT STARTS OVER!!"
    "  "
    "..........................";

// Blank to the end, so the screen is empty when the scroller starts over.
constexpr std::string_view ScrollPieceFour =
    "...."
    "                        ";

}  // namespace

void BuildInvitationTexts(InvitationTexts& texts, Scroller& scroller, Typewriter& typewriter) {
  const std::string blankLine(PageLineWidth, ' ');
  texts.PageText.clear();
  texts.PageText.reserve(PageCount * PageSize);
  for (const PageRows* page : Pages) {
    for (std::string_view row : *page) texts.PageText.append(row);
    for (int row = PageContentRows; row < PageLines; ++row) texts.PageText.append(blankLine);
  }

  texts.ScrollText = ScrollPieceOne;
  texts.ScrollText.append(ScrollPieceTwo);
  texts.ScrollText.append(ScrollPieceThree);
  texts.ScrollText.append(ScrollPieceFour);

  texts.ScrollTextLength = static_cast<int>(texts.ScrollText.size());
  texts.PageTextLength = static_cast<int>(texts.PageText.size());

  // Starting values; the wave table is made later from ScrollTextLength.
  const Scroller freshScroller;
  scroller.ScrollGlyphWidth = freshScroller.ScrollGlyphWidth;
  scroller.ScrollGlyphHeight = freshScroller.ScrollGlyphHeight;
  scroller.ScrollSpeed = freshScroller.ScrollSpeed;
  scroller.ScrollX = freshScroller.ScrollX;
  scroller.ScrollIndex = freshScroller.ScrollIndex;
  scroller.ScrollPauseStart = freshScroller.ScrollPauseStart;
  scroller.ScrollPauseRunning = freshScroller.ScrollPauseRunning;
  typewriter = Typewriter{};
}

}  // namespace invitro
