// The intro's four pictures, painted in code, and the contact sheet that
// shows them side by side.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"
#include "facts/shared_facts.h"

namespace invitro::art {

// The 16-pixel typewriter font: 700 x 16, white glyphs on black, cells
// A-Z, / : . * , 0-9, everything from x = 656 on black.  Palette indices
// into a 256-entry grey ramp (index i is grey level i).
IndexCanvas PaintTypewriterFont();
std::vector<Rgb> GreyRamp();

// The scroller font: 1500 x 25, 32 x 25 cells A-Z, 0-9, bar, smiley, heart,
// . , / !, on the band blue, without a single pure-black pixel.
RgbCanvas PaintScrollerFont();

// The splash picture: 640 x 480 in the 32 colours of SplashPalette().
IndexCanvas PaintSplash();
std::vector<Rgb> SplashPalette();

// The logo: 623 x 99, the group name in gold metal on the band blue, with
// thin pure-black (see-through) runs along the letters' lower edges.
RgbCanvas PaintLogo();

// Every picture, one file each, encoded exactly as the intro embeds them.
// role is its name in assets/sources.txt, name its file's name.
struct PictureFile {
  std::string role;
  std::string name;
  std::vector<std::uint8_t> bytes;
};
std::vector<PictureFile> EncodeAllPictures();

// A font's template for a graphician ("typewriter-font" or
// "scroller-font"): the strip at its size on the ground the font must have,
// each character's cell outlined in (255, 0, 255) and labelled in grey
// (128, 128, 128) with the character it holds; nothing for another role.
std::optional<RgbCanvas> PaintFontTemplate(std::string_view role);

// The program's icon at size x size pixels (1 to 256): the sun setting over
// the lake, cut 256 x 256 from the splash, each smaller size an average of
// the pixels it covers.
RgbCanvas PaintIcon(int size);

// The icon file: 16, 32, 48 and 256 pixels.
std::vector<std::uint8_t> EncodeIcon();

// Pictures to show on the contact sheet in place of the painted ones (a
// graphician's, as the intro embeds them); each left empty is painted.
struct SheetPictures {
  std::optional<RgbCanvas> splash, logo, scrollerFont, typewriterFont;
};

// The four pictures and both fonts enlarged, on one sheet.
RgbCanvas PaintContactSheet(const SheetPictures& brought = {});

// The intro's band colour, the ground of the logo and the scroller font.
inline constexpr Rgb BandBlue{static_cast<std::uint8_t>(RedOf(BandColour)),
                              static_cast<std::uint8_t>(GreenOf(BandColour)),
                              static_cast<std::uint8_t>(BlueOf(BandColour))};

}  // namespace invitro::art
