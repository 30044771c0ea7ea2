#include "picture_roles.h"

#include <array>

#include "facts/shared_facts.h"

namespace invitro::tools {
namespace {

constexpr Colour Black = RgbColour(0, 0, 0);

// splash: over the black screen.  logo: over the bands, stars and lines;
// pure black is its see-through colour.  scroller font: each cell an opaque
// block on the bands, so its ground is the band blue.  typewriter font: on
// its black ground.
constexpr std::array<PictureRole, 4> Roles = {{
    {"splash", "the splash", "pictures/splash.png", SplashWidth, SplashHeight, Black, Black, "black", Black, Black,
     "made black"},
    {"logo", "the logo", "pictures/logo.png", LogoWidth, LogoHeight, TransparentColour, BandColour, "the band blue",
     OpaqueBlack, TransparentColour, "keyed (pure black: the bands show through)"},
    {"scroller-font", "the scroller font", "pictures/scroller_font.png", ScrollerFontWidth, ScrollerFontCellHeight,
     BandColour, BandColour, "the band blue", OpaqueBlack, OpaqueBlack, "made the band blue"},
    {"typewriter-font", "the typewriter font", "pictures/typewriter_font.png", TypewriterFontWidth,
     TypewriterFontCellSize, Black, Black, "black", Black, Black, "made black"},
}};

}  // namespace

std::span<const PictureRole> PictureRoles() { return Roles; }

const PictureRole* FindPictureRole(std::string_view name) {
  for (const PictureRole& role : Roles) {
    if (role.name == name) return &role;
  }
  return nullptr;
}

std::string ColourWords(Colour c) {
  return "(" + std::to_string(RedOf(c)) + ", " + std::to_string(GreenOf(c)) + ", " + std::to_string(BlueOf(c)) + ")";
}

}  // namespace invitro::tools
