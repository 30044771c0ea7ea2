// picture_tool: paints the intro's four pictures and writes them as PNG.
//
//   picture_tool --pictures DIR          writes the four pictures into DIR
//   picture_tool --contact-sheet FILE    writes a sheet showing all of them
//   picture_tool --icon FILE             writes the program's icon (.ico)
//
// The options may be given together.  The output is the same bytes on
// every run.  Bad arguments: a message and exit status 2; a file that
// cannot be written: exit status 1.  docs/pictures.md says which file
// paints what, and how the committed pictures are painted again.
#include <cstdio>
#include <string>
#include <string_view>

#include "art.h"
#include "png_writer.h"

namespace {

constexpr const char* Usage =
    "usage: picture_tool [--pictures DIR] [--contact-sheet FILE] [--icon FILE]\n"
    "  --pictures DIR        write typewriter_font.png, scroller_font.png, splash.png and logo.png into DIR\n"
    "  --contact-sheet FILE  write a PNG showing every picture and both fonts enlarged\n"
    "  --icon FILE           write the program's icon, cut from the splash, as a Windows .ico\n";

int BadArguments(const std::string& why) {
  std::fprintf(stderr, "picture_tool: %s\n%s", why.c_str(), Usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace invitro::art;
  std::string pictureDir;
  std::string sheetPath;
  std::string iconPath;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--pictures" || arg == "--contact-sheet" || arg == "--icon") {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) return BadArguments(std::string(arg) + " needs a path");
      (arg == "--pictures" ? pictureDir : arg == "--icon" ? iconPath : sheetPath) = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    } else {
      return BadArguments("unknown argument '" + std::string(arg) + "'");
    }
  }
  if (pictureDir.empty() && sheetPath.empty() && iconPath.empty()) return BadArguments("nothing to do");

  if (!pictureDir.empty()) {
    for (const PictureFile& file : EncodeAllPictures()) {
      const std::string path = pictureDir + "/" + file.name;
      if (!WriteFile(path, file.bytes)) {
        std::fprintf(stderr, "picture_tool: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }
  if (!sheetPath.empty()) {
    if (!WriteFile(sheetPath, EncodeRgbPng(PaintContactSheet(), {Chunk::Text}))) {
      std::fprintf(stderr, "picture_tool: cannot write %s\n", sheetPath.c_str());
      return 1;
    }
  }
  if (!iconPath.empty() && !WriteFile(iconPath, EncodeIcon())) {
    std::fprintf(stderr, "picture_tool: cannot write %s\n", iconPath.c_str());
    return 1;
  }
  return 0;
}
