// use_picture: checks a graphician's PNG against the rules of the picture
// it replaces, converts it to the form the intro embeds and puts it in.
//
//   use_picture --assets DIR [--check] NAME FILE
//   use_picture --assets DIR NAME --composed PAINTED
//
// scripts/use-picture builds it and runs it on the repository's assets/.
// A refused picture: one sentence per broken rule, nothing changed, exit
// status 2.  Bad arguments: exit status 2.  A write that fails: status 1.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "asset_sources.h"
#include "embedded_png.h"
#include "picture_conversion.h"
#include "picture_install.h"
#include "picture_roles.h"
#include "png_reading.h"

namespace {

namespace fs = std::filesystem;
using namespace invitro;
using namespace invitro::tools;

// Printed to stdout for --help and to stderr after every argument error.
constexpr const char* Usage =
    "usage: use_picture --assets DIR [--check] NAME FILE\n"
    "       use_picture --assets DIR NAME --composed PAINTED\n"
    "  NAME is splash, logo, scroller-font or typewriter-font\n"
    "  --assets DIR        the assets/ folder whose sources.txt names the pictures\n"
    "  --check             only check FILE and report; change nothing\n"
    "  --composed PAINTED  put the picture tool's painting back (PAINTED, as painted) in place of a brought one\n";

// The largest file taken: far above any picture of these sizes.
constexpr std::uintmax_t MaxFileBytes = std::uintmax_t{16} << 20;

// Argument errors share exit status 2 with refusals; the usage text follows the reason.
int BadArguments(const std::string& why) {
  std::fprintf(stderr, "use_picture: %s\n%s", why.c_str(), Usage);
  return 2;
}

// Writes one stderr line per broken rule, then a closing line, and returns 2 so a script can tell
// a refusal from a failed write (1).
int Refuse(const std::vector<std::string>& sentences) {
  for (const std::string& sentence : sentences) std::fprintf(stderr, "use-picture: refused: %s\n", sentence.c_str());
  std::fprintf(stderr, "Nothing changed.\n");
  return 2;
}

// Used for failures outside the picture's rules, such as an unreadable sources.txt, a failed
// encode or a failed install.
int Fail(const std::string& why) {
  std::fprintf(stderr, "use_picture: %s\n", why.c_str());
  return 1;
}

// Inserts a comma every three digits from the right, so 16777216 becomes "16,777,216"; the loop
// stops at i > 0 so that no comma leads.
std::string Thousands(std::uintmax_t n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

// Takes the difference of this picture's old and new file sizes as the program's change in size,
// and always reports it as a positive amount with grows or shrinks.
std::string SizeChange(std::uintmax_t oldBytes, std::uintmax_t newBytes) {
  if (newBytes == oldBytes) return "the program's size stays the same";
  const bool grows = newBytes > oldBytes;
  return std::string("the program ") + (grows ? "grows" : "shrinks") + " by about " +
         Thousands(grows ? newBytes - oldBytes : oldBytes - newBytes) + " bytes (this picture's file: " +
         Thousands(oldBytes) + " bytes before, " + Thousands(newBytes) + " now)";
}

// Picks the singular word only for exactly 1, so 0 takes the plural.
std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// What the conversion did, for the report.
std::string Converted(const PictureRole& role, const PngHeader& header, const ConvertedPicture& picture) {
  // Collects what changed between the file's format and the embedded one, joined with "; ".
  std::vector<std::string> parts;
  if (header.bitDepth == 16) parts.push_back("16-bit channels to 8 (each keeps its high byte)");
  if (header.bitDepth < 8) parts.push_back(std::to_string(header.bitDepth) + "-bit pixels to 8");
  if (header.interlaced) parts.push_back("interlace removed");
  if (header.hasTrns) parts.push_back("tRNS removed");
  // Chooses the same opaque-black mapping as ConvertPicture, depending on whether the file had
  // alpha.
  const Colour opaqueBlack = header.HasAlpha() ? role.opaqueBlackWithAlpha : role.opaqueBlackWithoutAlpha;
  // If the role maps black to OpaqueBlack, names that colour; otherwise the logo's black is
  // described as its see-through key, and any other role's black as kept.
  const std::string blackWords = opaqueBlack == OpaqueBlack ? "made " + ColourWords(OpaqueBlack)
                                 : role.name == "logo"    ? "keyed (the logo's see-through colour)"
                                                          : "kept black";
  // With alpha, reports the transparent, mixed and opaque-black counts; without alpha, only the
  // black count.
  if (header.HasAlpha()) {
    parts.push_back("alpha removed: " + Plural(picture.transparent, "transparent pixel", "transparent pixels") + " " +
                    std::string(role.transparentWords) + ", " + std::to_string(picture.mixed) + " mixed over " +
                    std::string(role.mixedOverWords) + " " + ColourWords(role.mixedOver) + ", " +
                    Plural(picture.opaqueBlack, "opaque pure-black pixel", "opaque pure-black pixels") + " " +
                    blackWords);
  } else {
    parts.push_back("no alpha: " + Plural(picture.opaqueBlack, "pure-black pixel", "pure-black pixels") + " " +
                    blackWords);
  }
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

// Reads the file as binary; an empty file gives an empty vector and true, and only a stream left
// bad after reading counts as failure.
bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// assets is not used; the paths printed are relative to assets/.
void ReportInstalled(const fs::path& assets, const std::string& role, const std::string& file,
                     const std::string& origin, const InstalledPicture& installed, std::uintmax_t newBytes) {
  std::printf("  written: assets/%s; assets/sources.txt: %s %s", file.c_str(), role.c_str(), origin.c_str());
  if (installed.oldRemoved) std::printf("; assets/%s removed", installed.oldFile.c_str());
  std::printf("\n  %s\n", SizeChange(installed.oldBytes, newBytes).c_str());
  std::printf("next: scripts/record-references, then ./test\n");
  (void)assets;
}

}  // namespace

// Exit status 0 means checked or installed, 1 means a failure after the arguments were accepted,
// and 2 means bad arguments or a refused picture.
int main(int argc, char** argv) {
  std::string assetsArg, composedArg;
  bool check = false;
  std::vector<std::string> positional;
  // Options may come in any order and between positionals; any other word starting with "--" is
  // rejected.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    } else if (arg == "--assets" || arg == "--composed") {
      // An empty next argument counts as missing; if an option is repeated, the last path wins.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) return BadArguments(std::string(arg) + " needs a path");
      (arg == "--assets" ? assetsArg : composedArg) = argv[++i];
    } else if (arg == "--check") {
      check = true;
    } else if (arg.starts_with("--")) {
      return BadArguments("unknown option '" + std::string(arg) + "'");
    } else {
      positional.emplace_back(arg);
    }
  }
  if (assetsArg.empty()) return BadArguments("--assets DIR is needed");
  const bool composed = !composedArg.empty();
  // --composed takes its file from the option, so only NAME may be positional, and it cannot be
  // combined with --check.
  if (composed && (check || positional.size() != 1)) return BadArguments("--composed takes NAME alone");
  if (!composed && positional.size() != 2) return BadArguments("expected NAME and FILE");
  // positional[0] exists here, because both branches above require at least one positional.
  const PictureRole* role = FindPictureRole(positional[0]);
  if (role == nullptr) {
    return BadArguments("no picture is called '" + positional[0] +
                        "': NAME is splash, logo, scroller-font or typewriter-font");
  }
  const std::string roleName(role->name);
  const fs::path assets = assetsArg;
  std::string error;
  const std::optional<AssetSources> sources = ReadAssetSources(assets / "sources.txt", &error);
  if (!sources) return Fail(error);
  // The role must already have an entry in sources.txt; its file is used for the size comparison
  // and for naming the new file.
  const AssetSource* current = sources->Find(roleName);
  if (current == nullptr) return Fail((assets / "sources.txt").string() + " names no file for " + roleName);

  const fs::path path = composed ? fs::path(composedArg) : fs::path(positional[1]);
  const std::string shown = path.string();
  std::error_code sizeError;
  // Uses the error_code overload, so a missing file becomes a refusal and not an exception.
  const std::uintmax_t fileBytes = fs::file_size(path, sizeError);
  std::vector<std::uint8_t> bytes;
  // Directories and other non-regular files are refused in the same way as a missing file.
  if (sizeError || !fs::is_regular_file(path)) {
    return Refuse({shown + ": there is no such file to read; name the PNG file to put in as " +
                   std::string(role->words) + "."});
  }
  // Checked before reading, so an oversized file is never loaded.
  if (fileBytes > MaxFileBytes) {
    return Refuse({shown + ": the file is " + Thousands(fileBytes) + " bytes, more than the " +
                   Thousands(MaxFileBytes) + " a picture may have; save it again as a plain PNG of " +
                   std::to_string(role->width) + " x " + std::to_string(role->height) + " pixels."});
  }
  if (!ReadWholeFile(path, &bytes)) return Refuse({shown + ": the file cannot be read; check its permissions."});

  PngHeader header;
  RgbaPixels rgba;
  // Only PngRead::Read falls through; every other result refuses with a sentence tailored to it.
  switch (ReadPng(bytes, role->width, role->height, &header, &rgba, &error)) {
    case PngRead::NotPng:
      return Refuse({shown + ": this is not a PNG file; save the picture as PNG from the paint program."});
    case PngRead::Damaged:
      return Refuse({shown + ": the PNG is damaged (libpng says: " + error +
                     "); save it again from the paint program."});
    case PngRead::OtherSize:
      return Refuse({shown + ": " + std::string(role->words) + " must be exactly " + std::to_string(role->width) +
                     " x " + std::to_string(role->height) + " pixels, and this picture is " +
                     std::to_string(header.width) + " x " + std::to_string(header.height) +
                     "; crop or redraw it at " + std::to_string(role->width) + " x " +
                     std::to_string(role->height) + " (it is never scaled)."});
    case PngRead::Read:
      break;
  }

  // --composed installs the painted file's bytes as they are, with no conversion, role rules or
  // re-encoding; only the PNG read and size check above apply.
  if (composed) {
    InstalledPicture installed;
    const std::string file(role->composedFile);
    if (!InstallPicture(assets, *sources, roleName, file, "", bytes, &installed, &error)) return Fail(error);
    std::printf("%s is composed again: tools/picture_tool's painting, %s bytes\n",
                std::string(role->words).c_str(), Thousands(bytes.size()).c_str());
    ReportInstalled(assets, roleName, file, "composed", installed, bytes.size());
    return 0;
  }

  // Only the file's name, not its folder, is checked, recorded and used to name the new file.
  const std::string handedOver = path.filename().string();
  for (const char c : handedOver) {
    // Control bytes (below 0x20, and DEL) would break the line written to sources.txt.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      return Refuse({shown + ": its name holds a line break or another control character, which "
                             "assets/sources.txt cannot record; rename the file."});
    }
  }
  const ConvertedPicture converted = ConvertPicture(*role, rgba, header.HasAlpha());
  // The rules see the converted pixels, so transparent areas already carry the colour the role
  // gives them.
  const std::vector<std::string> broken = BrokenRoleRules(*role, converted, shown);
  if (!broken.empty()) return Refuse(broken);
  // Encoding also runs under --check, so the report shows the real embedded size, and an encoding
  // failure appears before anything is installed.
  const std::optional<EmbeddedPng> embedded = EncodeEmbeddedPng(converted.width, converted.height,
                                                                 converted.pixels, &error);
  if (!embedded) return Fail(shown + ": " + error);

  std::printf("%s %s taken as %s\n", shown.c_str(), check ? "would be" : "is", std::string(role->words).c_str());
  std::printf("  found: %d x %d, colour type %d (%s%s), bit depth %d, %s\n", header.width, header.height,
              header.colourType, ColourTypeWords(header.colourType).c_str(), header.hasTrns ? ", with tRNS" : "",
              header.bitDepth, header.interlaced ? "interlaced" : "not interlaced");
  std::printf("  converted: %s\n", Converted(*role, header, converted).c_str());
  std::printf("  embedded as: bit depth 8, colour type %d (%s), %s bytes\n", embedded->colourType,
              embedded->colourType == 3 ? ("a palette of " + std::to_string(embedded->colours) + " colours").c_str()
                                        : ("RGB, " + std::to_string(embedded->colours) + " colours").c_str(),
              Thousands(embedded->bytes.size()).c_str());
  const std::string file = BroughtPictureFile(roleName, handedOver, current->file);
  if (check) {
    std::error_code ignored;
    // A missing or unreadable old file counts as 0 bytes, so the whole new size is reported as
    // growth.
    std::uintmax_t oldBytes = fs::file_size(assets / current->file, ignored);
    if (ignored) oldBytes = 0;
    std::printf("  would be written to assets/%s\n  %s\n", file.c_str(),
                SizeChange(oldBytes, embedded->bytes.size()).c_str());
    std::printf("--check: nothing was changed; run it without --check to put the picture in\n");
    return 0;
  }
  InstalledPicture installed;
  // On failure, status 1 is returned with InstallPicture's message.
  if (!InstallPicture(assets, *sources, roleName, file, handedOver, embedded->bytes, &installed, &error)) {
    return Fail(error);
  }
  ReportInstalled(assets, roleName, file, "brought " + handedOver, installed, embedded->bytes.size());
  return 0;
}
