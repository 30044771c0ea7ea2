// A brought picture turned into what the intro shows: each pixel by what
// lies beneath its picture in the show (picture_roles.h), and the rules
// each role's own pixels must keep.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "picture_roles.h"
#include "png_reading.h"

namespace invitro::tools {

struct ConvertedPicture {
  int width = 0;
  int height = 0;
  std::vector<Colour> pixels;  // width * height, rows top first
  int transparent = 0;         // alpha below one half
  int mixed = 0;               // alpha from one half up to but not opaque
  int opaqueBlack = 0;         // opaque pure black
};

// Opaque pixels keep their colour, except pure black, which becomes the
// role's opaque black; a transparent pixel (alpha below 128) becomes what
// the role says; a partly transparent one is mixed over what lies beneath,
// and when that mix comes out pure black it is treated as opaque black.
ConvertedPicture ConvertPicture(const PictureRole& role, const RgbaPixels& picture, bool fileHasAlpha);

// One sentence for each rule of the role that the converted picture
// breaks, naming the file, the rule and what to do; none when it keeps them.
std::vector<std::string> BrokenRoleRules(const PictureRole& role, const ConvertedPicture& picture,
                                         std::string_view file);

}  // namespace invitro::tools
