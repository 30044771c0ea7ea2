// The four pictures a graphician may bring, and what lies beneath each in
// the show: that decides what a transparent, a partly transparent and an
// opaque pure-black pixel become, since the intro keys pure black out.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace invitro::tools {

// The colour next to pure black that is not the key: an opaque black pixel
// that must stay opaque becomes this.
constexpr Colour OpaqueBlack = RgbColour(0, 0, 1);

struct PictureRole {
  std::string_view name;          // as assets/sources.txt and the commands name it: "scroller-font"
  std::string_view words;         // as a sentence names it: "the scroller font"
  std::string_view composedFile;  // the painted file under assets/: "pictures/scroller_font.png"
  int width;
  int height;
  // What a pixel with alpha below one half becomes.
  Colour transparentBecomes;
  // What a partly transparent pixel is mixed over.
  Colour mixedOver;
  std::string_view mixedOverWords;
  // What an opaque pure-black pixel becomes in a file with alpha, and in one
  // without (in the logo a file without alpha keys its black out).
  Colour opaqueBlackWithAlpha;
  Colour opaqueBlackWithoutAlpha;
  // What the transparent pixels do, for the report.
  std::string_view transparentWords;
};

std::span<const PictureRole> PictureRoles();
const PictureRole* FindPictureRole(std::string_view name);

// "(0, 51, 100)".
std::string ColourWords(Colour c);

}  // namespace invitro::tools
