// The names the whole intro shares: the party, its short name and year, and
// the group that made the intro.  The texts, the logo and the splash picture
// all spell them from here.
#pragma once

#include <string_view>

namespace invitro {

inline constexpr std::string_view GroupName = "GLIMMERHAX";     // ten letters: the logo and the first still frame
inline constexpr std::string_view PartyName = "PIXELVARV";      // the party
inline constexpr std::string_view PartyShortName = "PXV";       // the asterisk art and the second still frame
inline constexpr std::string_view PartyYear = "2026";
inline constexpr std::string_view PartyDates = "26 - 28 DECEMBER 2026";

}  // namespace invitro
