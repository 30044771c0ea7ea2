// picture_tool: paints the intro's four pictures and writes them as PNG.
//
//   picture_tool --pictures DIR          writes the four pictures into DIR
//   picture_tool --contact-sheet FILE    writes a sheet showing all of them
//   picture_tool --icon FILE             writes the program's icon (.ico)
//   picture_tool --template NAME FILE    writes a font's template for a graphician
//
// With --only NAME, --pictures writes that picture alone; with --sources
// LIST (assets/sources.txt), it writes only the pictures LIST names as
// composed, and the contact sheet shows the brought ones from their files
// beside LIST.  The options may be given together.  The output is the same
// bytes on every run, and each file is written whole or not at all.  Bad
// arguments: a message and exit status 2; a file that cannot be written or
// read: exit status 1.  docs/pictures.md says which file paints what, and
// how the committed pictures are painted again.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "art.h"
#include "asset_sources.h"
#include "platform/picture.h"
#include "png_writer.h"

namespace {

using namespace invitro;
using namespace invitro::art;
namespace fs = std::filesystem;

constexpr const char* Usage =
    "usage: picture_tool [--pictures DIR [--only NAME]] [--sources LIST] [--contact-sheet FILE] [--icon FILE]\n"
    "                    [--template NAME FILE]\n"
    "  --pictures DIR        write typewriter_font.png, scroller_font.png, splash.png and logo.png into DIR\n"
    "  --only NAME           with --pictures, write only picture NAME (splash, logo, scroller-font,\n"
    "                        typewriter-font)\n"
    "  --sources LIST        assets/sources.txt: --pictures writes only the pictures LIST names as composed,\n"
    "                        and the contact sheet shows the brought ones from their files\n"
    "  --contact-sheet FILE  write a PNG showing every picture and both fonts enlarged\n"
    "  --icon FILE           write the program's icon, cut from the splash, as a Windows .ico\n"
    "  --template NAME FILE  write the template of font NAME (scroller-font or typewriter-font): each cell\n"
    "                        outlined in (255, 0, 255) and labelled in grey with its character\n";

int BadArguments(const std::string& why) {
  std::fprintf(stderr, "picture_tool: %s\n%s", why.c_str(), Usage);
  return 2;
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::string error;
  if (invitro::tools::WriteFileAtomically(
          path, std::span<const char>(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error)) {
    return true;
  }
  std::fprintf(stderr, "picture_tool: %s\n", error.c_str());
  return false;
}

// A brought picture as the intro embeds it, for the contact sheet.
std::optional<RgbCanvas> ReadBrought(const fs::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::optional<Picture> picture = DecodePng(bytes);
  if (!picture) {
    *error = "cannot read the picture " + path.string();
    return std::nullopt;
  }
  RgbCanvas canvas(picture->width, picture->height, {});
  for (std::size_t i = 0; i < picture->pixels.size(); ++i) {
    const Colour c = picture->pixels[i];
    canvas.pixels[i] = {static_cast<std::uint8_t>(RedOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                        static_cast<std::uint8_t>(BlueOf(c))};
  }
  return canvas;
}

bool IsRole(std::string_view name) {
  return name == "splash" || name == "logo" || name == "scroller-font" || name == "typewriter-font";
}

}  // namespace

int main(int argc, char** argv) {
  std::string pictureDir, sheetPath, iconPath, only, sourcesPath, templateRole, templatePath;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--pictures" || arg == "--contact-sheet" || arg == "--icon" || arg == "--only" || arg == "--sources") {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) return BadArguments(std::string(arg) + " needs a value");
      (arg == "--pictures" ? pictureDir
       : arg == "--icon"   ? iconPath
       : arg == "--only"   ? only
       : arg == "--sources" ? sourcesPath
                            : sheetPath) = argv[++i];
    } else if (arg == "--template") {
      if (i + 2 >= argc || std::string_view(argv[i + 2]).empty()) return BadArguments("--template needs NAME and FILE");
      templateRole = argv[++i];
      templatePath = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    } else {
      return BadArguments("unknown argument '" + std::string(arg) + "'");
    }
  }
  if (pictureDir.empty() && sheetPath.empty() && iconPath.empty() && templatePath.empty()) {
    return BadArguments("nothing to do");
  }
  if (!only.empty() && (pictureDir.empty() || !IsRole(only))) {
    return BadArguments("--only takes splash, logo, scroller-font or typewriter-font, with --pictures");
  }
  std::optional<RgbCanvas> fontTemplate;
  if (!templatePath.empty()) {
    fontTemplate = PaintFontTemplate(templateRole);
    if (!fontTemplate) return BadArguments("a template is made for scroller-font or typewriter-font only");
  }
  std::optional<invitro::tools::AssetSources> sources;
  if (!sourcesPath.empty()) {
    std::string error;
    sources = invitro::tools::ReadAssetSources(sourcesPath, &error);
    if (!sources) {
      std::fprintf(stderr, "picture_tool: %s\n", error.c_str());
      return 1;
    }
  }
  const auto composed = [&](const std::string& role) {
    if (!sources) return true;
    const invitro::tools::AssetSource* entry = sources->Find(role);
    return entry == nullptr || entry->Composed();
  };

  if (!pictureDir.empty()) {
    for (const PictureFile& file : EncodeAllPictures()) {
      if ((!only.empty() && file.role != only) || !composed(file.role)) continue;
      if (!Write(pictureDir + "/" + file.name, file.bytes)) return 1;
    }
  }
  if (!sheetPath.empty()) {
    SheetPictures brought;
    if (sources) {
      const fs::path assets = fs::path(sourcesPath).parent_path();
      for (const auto& [role, slot] : {std::pair<const char*, std::optional<RgbCanvas>*>{"splash", &brought.splash},
                                       {"logo", &brought.logo},
                                       {"scroller-font", &brought.scrollerFont},
                                       {"typewriter-font", &brought.typewriterFont}}) {
        if (composed(role)) continue;
        std::string error;
        *slot = ReadBrought(assets / sources->Find(role)->file, &error);
        if (!*slot) {
          std::fprintf(stderr, "picture_tool: %s\n", error.c_str());
          return 1;
        }
      }
    }
    if (!Write(sheetPath, EncodeRgbPng(PaintContactSheet(brought), {Chunk::Text}))) return 1;
  }
  if (!iconPath.empty() && !Write(iconPath, EncodeIcon())) return 1;
  if (fontTemplate && !Write(templatePath, EncodeRgbPng(*fontTemplate, {}))) return 1;
  return 0;
}
