// use_picture run as a graphician runs it, against a copy of assets/: a
// refused picture changes nothing and says why; a taken one changes the
// tree as assets/sources.txt's order of writes says; --check changes
// nothing; --composed puts the painting back byte for byte; and the fonts'
// templates from the picture tool.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

#include "facts/shared_facts.h"
#include "platform/picture.h"
#include "use_picture/png_fixtures.h"

namespace invitro::testing {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string out;  // standard output and error together
};

ToolRun RunCommand(const std::string& command) {
  ToolRun run;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Every file under a folder, by its path there, with its bytes.
std::map<std::string, Bytes> Tree(const fs::path& root) {
  std::map<std::string, Bytes> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) tree[fs::relative(entry.path(), root).string()] = ReadBytes(entry.path());
  }
  return tree;
}

// A copy of the repository's pictures and sources.txt, and a folder for the
// graphician's files.
struct Workspace {
  Workspace()
      : root(fs::temp_directory_path() / ("use_picture_test_" + std::to_string(::getpid()))),
        assets(root / "assets"),
        handed(root / "handed over") {
    fs::remove_all(root);
    fs::create_directories(assets / "pictures");
    fs::create_directories(handed);
    fs::copy(fs::path(ASSETS_DIR) / "pictures", assets / "pictures");
    fs::copy_file(fs::path(ASSETS_DIR) / "sources.txt", assets / "sources.txt");
  }
  ~Workspace() { fs::remove_all(root); }
  ToolRun UsePicture(const std::string& arguments) const {
    return RunCommand(std::string(USE_PICTURE_PATH) + " --assets " + Quoted(assets) + " " + arguments);
  }
  // The line of sources.txt for role.
  std::string SourceLine(const std::string& role) const {
    std::ifstream in(assets / "sources.txt");
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(role + " ", 0) == 0) return line;
    }
    return {};
  }
  fs::path root;
  fs::path assets;
  fs::path handed;
};

TEST(UsePicture, RefusesABrokenRuleWithItsSentenceAndChangesNothing) {
  Workspace w;
  const png_color band{0, 51, 100};
  const fs::path big = w.handed / "huge.png";
  WriteBytes(big, FlatRgbPng(LogoWidth, LogoHeight, band));
  fs::resize_file(big, (std::uintmax_t{16} << 20) + 1);
  Bytes truncated = FlatRgbPng(SplashWidth, SplashHeight, {40, 90, 160}, {{5, 5}}, {255, 255, 255});
  truncated.resize(truncated.size() / 2);
  struct Refusal {
    const char* role;
    const char* file;
    Bytes bytes;  // empty: the file is there already
    std::vector<std::string> says;
  };
  const std::vector<Refusal> refusals = {
      {"splash", "wide.png", FlatRgbPng(SplashWidth + 1, SplashHeight, {40, 90, 160}), {"640 x 480", "641 x 480"}},
      {"logo", "short.png", FlatRgbPng(LogoWidth, LogoHeight - 1, band), {"623 x 99", "623 x 98", "never scaled"}},
      {"splash", "notes.png", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, {"not a PNG"}},
      {"splash", "cut.png", truncated, {"damaged", "libpng says"}},
      {"logo", "huge.png", {}, {"16,777,216"}},
      {"scroller-font", "grey ground.png", FlatRgbPng(ScrollerFontWidth, ScrollerFontCellHeight, {30, 30, 30}),
       {"scroller font's empty cells 43 to 45", "(0, 51, 100)", "3100 pixels", "x = 1376, y = 0, is (30, 30, 30)"}},
      {"typewriter-font", "ink.png",
       FlatRgbPng(TypewriterFontWidth, TypewriterFontCellSize, {0, 0, 0}, {{660, 3}, {699, 15}}, {255, 255, 255}),
       {"typewriter font's cells from 41 on", "must be black", "2 pixels", "x = 660, y = 3, is (255, 255, 255)"}},
  };
  const std::map<std::string, Bytes> before = Tree(w.assets);
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.file);
    const fs::path file = w.handed / r.file;
    if (!r.bytes.empty()) WriteBytes(file, r.bytes);
    for (const char* check : {"", "--check "}) {
      const ToolRun run = w.UsePicture(std::string(check) + r.role + " " + Quoted(file));
      EXPECT_EQ(run.status, 2) << run.out;
      EXPECT_NE(run.out.find(file.string() + ": "), std::string::npos) << run.out;
      for (const std::string& words : r.says) EXPECT_NE(run.out.find(words), std::string::npos) << words << "\n" << run.out;
      EXPECT_TRUE(Tree(w.assets) == before);
    }
  }
}

TEST(UsePicture, BadArgumentsGiveStatusTwo) {
  Workspace w;
  const fs::path file = w.handed / "logo.png";
  WriteBytes(file, FlatRgbPng(LogoWidth, LogoHeight, {0, 51, 100}));
  EXPECT_EQ(RunCommand(std::string(USE_PICTURE_PATH) + " --help").status, 0);
  for (const std::string& arguments : {std::string(""), std::string("logo"), "banner " + Quoted(file),
                                       "logo " + Quoted(file) + " extra", "--bogus logo " + Quoted(file),
                                       std::string("logo --composed"), "--check logo --composed " + Quoted(file)}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(w.UsePicture(arguments).status, 2);
  }
  EXPECT_EQ(RunCommand(std::string(USE_PICTURE_PATH) + " logo " + Quoted(file)).status, 2) << "no --assets";
}

// A logo with alpha: transparent sky at the top, a partly transparent row,
// an opaque black run and opaque colour below.
Bytes LogoWithAlpha() {
  Bytes rgba;
  for (int y = 0; y < LogoHeight; ++y) {
    for (int x = 0; x < LogoWidth; ++x) {
      if (y < 40) rgba.insert(rgba.end(), {90, 160, 220, 0});
      else if (y == 40) rgba.insert(rgba.end(), {255, 255, 255, 128});
      else if (y == 41 && x < 100) rgba.insert(rgba.end(), {0, 0, 0, 255});
      else rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x % 256), 200, 180, 255});
    }
  }
  return RgbaPng(LogoWidth, LogoHeight, rgba);
}

TEST(UsePicture, CheckReportsAndChangesNothing) {
  Workspace w;
  const fs::path file = w.handed / "Sky Logo.png";
  WriteBytes(file, LogoWithAlpha());
  const std::map<std::string, Bytes> before = Tree(w.assets);
  const ToolRun run = w.UsePicture("--check logo " + Quoted(file));
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("colour type 6 (RGB and alpha), bit depth 8"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("24920 transparent pixels keyed"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("623 mixed over the band blue (0, 51, 100)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("100 opaque pure-black pixels made (0, 0, 1)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("nothing was changed"), std::string::npos) << run.out;
  EXPECT_TRUE(Tree(w.assets) == before);
}

// The file sources.txt names for role, from its line.
std::string NamedFile(const std::string& line) {
  std::smatch match;
  return std::regex_search(line, match, std::regex("^[a-z0-9-]+ +([^ ]+) ")) ? match[1].str() : std::string();
}

TEST(UsePicture, TakenPictureReplacesTheOldFileAndComposedPutsThePaintingBack) {
  Workspace w;
  const std::map<std::string, Bytes> original = Tree(w.assets);
  const std::string originalLine = w.SourceLine("logo");
  const std::string originalFile = NamedFile(originalLine);
  ASSERT_TRUE(original.count(originalFile)) << originalLine;
  const fs::path file = w.handed / "Sky Logo.png";
  WriteBytes(file, LogoWithAlpha());

  ToolRun run = w.UsePicture("logo " + Quoted(file));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("next: scripts/record-references, then ./test"), std::string::npos) << run.out;
  EXPECT_TRUE(std::regex_search(run.out, std::regex("the program (grows|shrinks) by about [0-9,]+ bytes"))) << run.out;
  EXPECT_TRUE(std::regex_match(w.SourceLine("logo"), std::regex("logo +pictures/logo_sky_logo.png +brought Sky Logo.png")));
  EXPECT_FALSE(fs::exists(w.assets / originalFile)) << "the old file, named by no line, is removed";
  // Only the logo's line and file changed.
  std::map<std::string, Bytes> now = Tree(w.assets);
  EXPECT_EQ(now.size(), original.size());
  for (const auto& [path, bytes] : original) {
    if (path != "sources.txt" && path != originalFile) {
      EXPECT_TRUE(now[path] == bytes) << path;
    }
  }
  const auto logo = DecodePng(now["pictures/logo_sky_logo.png"]);
  ASSERT_TRUE(logo.has_value());
  EXPECT_EQ(logo->pixels[0], TransparentColour) << "transparent: keyed";
  EXPECT_EQ(logo->pixels[41 * LogoWidth], RgbColour(0, 0, 1)) << "opaque black stays opaque";
  EXPECT_EQ(logo->pixels[40 * LogoWidth], RgbColour(128, 153, 178)) << "white at alpha 128 over the band blue";
  EXPECT_EQ(logo->pixels[60 * LogoWidth + 300], RgbColour(300 % 256, 200, 180));

  // The same name again goes beside the one in use, never over it.
  run = w.UsePicture("logo " + Quoted(file));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(std::regex_match(w.SourceLine("logo"), std::regex("logo +pictures/logo_sky_logo_2.png +brought Sky Logo.png")));
  EXPECT_FALSE(fs::exists(w.assets / "pictures/logo_sky_logo.png"));

  // The painting back: the tree is the one with our logo, byte for byte
  // (the repository's own tree, while its logo is ours).
  const fs::path painted = w.root / "painted";
  fs::create_directories(painted);
  ASSERT_EQ(RunCommand(std::string(PICTURE_TOOL_PATH) + " --pictures " + Quoted(painted) + " --only logo").status, 0);
  EXPECT_EQ(fs::directory_iterator(painted)->path().filename(), "logo.png") << "--only paints that picture alone";
  run = w.UsePicture("logo --composed " + Quoted(painted / "logo.png"));
  ASSERT_EQ(run.status, 0) << run.out;
  std::map<std::string, Bytes> expected = original;
  expected.erase(originalFile);
  expected["pictures/logo.png"] = ReadBytes(painted / "logo.png");
  std::string list(original.at("sources.txt").begin(), original.at("sources.txt").end());
  list.replace(list.find(originalLine), originalLine.size(),
               "logo             pictures/logo.png               composed");
  expected["sources.txt"] = Bytes(list.begin(), list.end());
  EXPECT_TRUE(Tree(w.assets) == expected);
}

TEST(PictureTool, PaintsOnlyTheComposedPicturesThatSourcesNames) {
  Workspace w;
  const fs::path file = w.handed / "Sky Logo.png";
  WriteBytes(file, LogoWithAlpha());
  ASSERT_EQ(w.UsePicture("logo " + Quoted(file)).status, 0);
  const fs::path painted = w.root / "painted";
  fs::create_directories(painted);
  ASSERT_EQ(RunCommand(std::string(PICTURE_TOOL_PATH) + " --pictures " + Quoted(painted) + " --sources " +
                       Quoted(w.assets / "sources.txt"))
                .status,
            0);
  EXPECT_FALSE(fs::exists(painted / "logo.png")) << "a brought logo is never painted over";
  // The others exactly where sources.txt names them as composed.
  for (const auto& [role, name] : {std::pair{"splash", "splash.png"}, {"scroller-font", "scroller_font.png"},
                                   {"typewriter-font", "typewriter_font.png"}}) {
    const std::string line = w.SourceLine(role);
    const bool composed = line.ends_with(" composed");
    EXPECT_EQ(fs::exists(painted / name), composed) << line;
    if (composed) {
      EXPECT_TRUE(ReadBytes(painted / name) == ReadBytes(w.assets / NamedFile(line))) << name;
    }
  }
}

TEST(PictureTool, FontTemplatesLabelEachCellOnTheGroundTheRulesAsk) {
  Workspace w;
  struct Font {
    const char* role;
    std::string_view cells;
    int cellWidth, width, height;
    Colour ground;
  };
  for (const Font& font : {Font{"typewriter-font", TypewriterFontCells, TypewriterFontCellSize, TypewriterFontWidth,
                                TypewriterFontCellSize, RgbColour(0, 0, 0)},
                           Font{"scroller-font", ScrollerFontCells, ScrollerFontCellWidth, ScrollerFontWidth,
                                ScrollerFontCellHeight, BandColour}}) {
    SCOPED_TRACE(font.role);
    const fs::path file = w.handed / (std::string(font.role) + " template.png");
    ASSERT_EQ(RunCommand(std::string(PICTURE_TOOL_PATH) + " --template " + font.role + " " + Quoted(file)).status, 0);
    const auto strip = DecodePng(ReadBytes(file));
    ASSERT_TRUE(strip.has_value());
    ASSERT_EQ(strip->width, font.width);
    ASSERT_EQ(strip->height, font.height);
    const auto at = [&](int x, int y) { return strip->pixels[static_cast<std::size_t>(y) * font.width + x]; };
    std::vector<std::vector<Colour>> labels;
    for (std::size_t cell = 0; cell < font.cells.size(); ++cell) {
      const int left = static_cast<int>(cell) * font.cellWidth;
      // Outlined all round in the outline colour.
      for (int x = 0; x < font.cellWidth; ++x) {
        ASSERT_EQ(at(left + x, 0), RgbColour(255, 0, 255)) << cell;
        ASSERT_EQ(at(left + x, font.height - 1), RgbColour(255, 0, 255)) << cell;
      }
      // A grey label inside, different from every other cell's.
      std::vector<Colour> inside;
      int grey = 0;
      for (int y = 1; y < font.height - 1; ++y) {
        for (int x = 1; x < font.cellWidth - 1; ++x) {
          inside.push_back(at(left + x, y));
          grey += at(left + x, y) == RgbColour(128, 128, 128) ? 1 : 0;
          ASSERT_TRUE(at(left + x, y) == font.ground || at(left + x, y) == RgbColour(128, 128, 128)) << cell;
        }
      }
      EXPECT_GE(grey, 4) << "cell " << cell << " (" << font.cells[cell] << ") is labelled";
      for (const auto& other : labels) EXPECT_NE(inside, other) << "cell " << cell << " has a label of its own";
      labels.push_back(inside);
    }
    // The cells that hold no character are plain ground, so the template
    // keeps the font's rules.
    for (int y = 0; y < font.height; ++y) {
      for (int x = static_cast<int>(font.cells.size()) * font.cellWidth; x < font.width; ++x) {
        ASSERT_EQ(at(x, y), font.ground) << x << "," << y;
      }
    }
    EXPECT_EQ(w.UsePicture(std::string("--check ") + font.role + " " + Quoted(file)).status, 0);
  }
}

}  // namespace
}  // namespace invitro::testing
