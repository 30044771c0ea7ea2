/*
 * Converts a read RGBA picture to opaque colours by the role's rules, then checks the parts of a
 * font strip that must stay ground. ConvertPicture counts transparent, mixed and opaque-black
 * pixels as it replaces them; BrokenRoleRules runs Offenders over the unused cells at the right of
 * the scroller and typewriter font strips. BrokenRoleRules therefore must be given the converted
 * pixels, in which transparent areas already hold the role's colour. Other roles never get a
 * sentence.
 */
#include "picture_conversion.h"

#include "facts/shared_facts.h"

namespace invitro::tools {
namespace {

// c over beneath at alpha a of 255, rounded to the nearest.
int Mix(int c, int beneath, int a) { return (c * a + beneath * (255 - a) + 127) / 255; }

// The pixels from column `left` on that are not `wanted`: how many, and
// the first of them.
std::string Offenders(const ConvertedPicture& picture, int left, Colour wanted, int* count) {
  std::string first;
  *count = 0;
  // Scans row by row, so first names the top-most, then left-most offender, while count still
  // includes every one.
  for (int y = 0; y < picture.height; ++y) {
    for (int x = left; x < picture.width; ++x) {
      const Colour c = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
      if (c == wanted) continue;
      if (++*count == 1) {
        first = "the first at x = " + std::to_string(x) + ", y = " + std::to_string(y) + ", is " + ColourWords(c);
      }
    }
  }
  return first;
}

// Chooses the verb to match the count, so 1 gives "1 pixel there is".
std::string Pixels(int count) { return std::to_string(count) + (count == 1 ? " pixel there is" : " pixels there are"); }

}  // namespace

ConvertedPicture ConvertPicture(const PictureRole& role, const RgbaPixels& picture, bool fileHasAlpha) {
  ConvertedPicture out;
  out.width = picture.width;
  out.height = picture.height;
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  out.pixels.resize(count);
  const Colour opaqueBlack = fileHasAlpha ? role.opaqueBlackWithAlpha : role.opaqueBlackWithoutAlpha;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = &picture.rgba[i * 4];
    const int a = p[3];
    Colour c = RgbColour(p[0], p[1], p[2]);
    // Alpha 0–127 counts as transparent, 128–254 is blended over role.mixedOver, and 255 is
    // opaque; for example, red 100 at alpha 200 over red 0 gives (20000 + 0 + 127) / 255 = 78.
    if (a < 128) {
      ++out.transparent;
      c = role.transparentBecomes;
    } else if (a < 255) {
      ++out.mixed;
      const Colour u = role.mixedOver;
      c = RgbColour(Mix(p[0], RedOf(u), a), Mix(p[1], GreenOf(u), a), Mix(p[2], BlueOf(u), a));
      // A blend that rounds to pure black takes the with-alpha mapping, but it counts as mixed,
      // not as opaque black.
      if (c == RgbColour(0, 0, 0)) c = role.opaqueBlackWithAlpha;
    } else if (c == RgbColour(0, 0, 0)) {
      ++out.opaqueBlack;
      c = opaqueBlack;
    }
    out.pixels[i] = c;
  }
  return out;
}

std::vector<std::string> BrokenRoleRules(const PictureRole& role, const ConvertedPicture& picture,
                                         std::string_view file) {
  std::vector<std::string> sentences;
  const std::string name(file);
  int count = 0;
  if (role.name == "scroller-font") {
    // The first cell after the last character; from its left edge to the strip's end, every pixel
    // must be the band colour.
    const int firstEmpty = static_cast<int>(ScrollerFontCells.size());
    const int left = firstEmpty * ScrollerFontCellWidth;
    // The index of the last whole cell, used only in the message.
    const int lastWhole = ScrollerFontWidth / ScrollerFontCellWidth - 1;
    const std::string first = Offenders(picture, left, BandColour, &count);
    if (count > 0) {
      sentences.push_back(name + ": the scroller font's empty cells " + std::to_string(firstEmpty) + " to " +
                          std::to_string(lastWhole) + " and the rest of the strip (x = " + std::to_string(left) +
                          " to " + std::to_string(ScrollerFontWidth - 1) +
                          ") are its ground and must be exactly the band blue " + ColourWords(BandColour) + ", and " +
                          Pixels(count) + " not (" + first + "); paint them " + ColourWords(BandColour) +
                          " or leave them transparent.");
    }
  }
  if (role.name == "typewriter-font") {
    const int firstEmpty = static_cast<int>(TypewriterFontCells.size());
    const int left = firstEmpty * TypewriterFontCellSize;
    // The typewriter strip's unused cells must be pure black, the ground that PaintTypewriterFont
    // leaves.
    const std::string first = Offenders(picture, left, RgbColour(0, 0, 0), &count);
    if (count > 0) {
      sentences.push_back(name + ": the typewriter font's cells from " + std::to_string(firstEmpty) +
                          " on (x = " + std::to_string(left) + " to " + std::to_string(TypewriterFontWidth - 1) +
                          ") hold no character and must be black, and " + Pixels(count) + " not (" + first +
                          "); paint them black or leave them transparent.");
    }
  }
  return sentences;
}

}  // namespace invitro::tools
