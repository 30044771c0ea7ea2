// The picture tool reproduces the committed pictures it composed byte for
// byte (a graphician's picture in assets/sources.txt is theirs), and
// refuses bad arguments with status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/picture.h"
#include "pictures/png_bytes.h"
#include "support/embedded_origin.h"

namespace invitro::testing {
namespace {

namespace fs = std::filesystem;

// Runs the tool through the shell with all its output discarded. std::system returns a wait
// status, so a normal exit yields the tool's exit code, and anything else (such as death by a
// signal) yields -1, which no test expects.
int RunTool(const std::string& arguments) {
  const std::string command = std::string(PICTURE_TOOL_PATH) + " " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A scratch folder named after the process id, so concurrent test processes get separate folders.
// It is emptied on creation and deleted with everything in it on destruction.
struct TempDir {
  TempDir() {
    path = fs::temp_directory_path() / ("picture_tool_test_" + std::to_string(::getpid()));
    // Clears whatever an earlier run with the same process id left behind, so each test starts
    // from an empty folder.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
};

TEST(PictureTool, RewritesTheCommittedPicturesByteForByte) {
  TempDir dir;
  ASSERT_EQ(RunTool("--pictures " + dir.path.string() + " --contact-sheet " + (dir.path / "sheet.png").string() +
                    " --icon " + (dir.path / "invitro.ico").string()),
            0);
  for (const auto& [role, name] : {std::pair{"typewriter-font", "typewriter_font.png"},
                                   {"scroller-font", "scroller_font.png"}, {"splash", "splash.png"},
                                   {"logo", "logo.png"}, {"icon", "invitro.ico"}}) {
    SCOPED_TRACE(name);
    // The icon is always compared. Any other picture is compared only when the tool composed it,
    // since a graphician's picture is not the tool's to reproduce.
    if (std::string_view(role) != "icon" && !Composed(role)) continue;
    const Bytes fresh = ReadWholeFile((dir.path / name).string());
    const Bytes committed = ReadWholeFile(std::string(COMMITTED_PICTURES_DIR) + "/" + name);
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(fresh == committed);
  }
  // The contact sheet is a picture in its own right.
  const Bytes sheet = ReadWholeFile((dir.path / "sheet.png").string());
  const auto decoded = DecodePng(sheet);
  ASSERT_TRUE(decoded.has_value());
  // The sheet must exceed 640 by 480, the splash size, in both width and height.
  EXPECT_GT(decoded->width, 640);
  EXPECT_GT(decoded->height, 480);
}

// Reads `size` bytes from `at`, least significant first, by walking from the highest byte down and
// shifting. For example, bytes 04 00 give 4. bytes.at throws if the range runs past the end.
std::uint32_t LittleEndian(const Bytes& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
  return value;
}

// The icon's four entries: 16, 32 and 48 pixels as bitmaps, 256 as a PNG
// that is the painted splash's sun cut out 1:1.
TEST(PictureTool, IconHoldsTheSplashSunAtFourSizes) {
  const Bytes icon = ReadWholeFile(std::string(COMMITTED_PICTURES_DIR) + "/invitro.ico");
  ASSERT_GE(icon.size(), 6u);
  // ICO header: a reserved zero word, then type 1, then the entry count, which must be 4.
  EXPECT_EQ(LittleEndian(icon, 0, 2), 0u);
  EXPECT_EQ(LittleEndian(icon, 2, 2), 1u);  // an icon, not a cursor
  ASSERT_EQ(LittleEndian(icon, 4, 2), 4u);
  TempDir dir;
  ASSERT_EQ(RunTool("--pictures " + dir.path.string() + " --only splash"), 0);
  const auto splash = DecodePng(ReadWholeFile((dir.path / "splash.png").string()));
  ASSERT_TRUE(splash.has_value());
  const int sizes[] = {16, 32, 48, 256};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(sizes[i]);
    // Entries follow the 6-byte header at 16 bytes each, so entry 3 starts at 54. The width and
    // height bytes hold size & 0xff, which means 256 is stored as 0.
    const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
    const int size = sizes[i];
    EXPECT_EQ(icon.at(entry), size & 0xff);
    EXPECT_EQ(icon.at(entry + 1), size & 0xff);
    // Bytes 8 to 11 of an entry give the image's length, and bytes 12 to 15 give its offset in the
    // file.
    const std::size_t length = LittleEndian(icon, entry + 8, 4), offset = LittleEndian(icon, entry + 12, 4);
    ASSERT_LE(offset + length, icon.size());
    const Bytes data(icon.begin() + static_cast<std::ptrdiff_t>(offset),
                     icon.begin() + static_cast<std::ptrdiff_t>(offset + length));
    if (size <= 48) {
      // Header, colour rows, and one mask bit per pixel padded to 32 bits.
      const std::size_t maskRow = (static_cast<std::size_t>(size) + 31) / 32 * 4;
      EXPECT_EQ(data.size(), 40 + static_cast<std::size_t>(size * size * 4) + maskRow * size);
      EXPECT_EQ(LittleEndian(data, 4, 4), static_cast<std::uint32_t>(size));
      // The header height is twice the size because it counts both the colour rows and the mask
      // rows.
      EXPECT_EQ(LittleEndian(data, 8, 4), static_cast<std::uint32_t>(2 * size));
      EXPECT_EQ(LittleEndian(data, 14, 2), 32u);
      continue;
    }
    const auto picture = DecodePng(data);
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width, 256);
    ASSERT_EQ(picture->height, 256);
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        const std::size_t at = static_cast<std::size_t>(y * 256 + x);
        // The 256-pixel image is the splash window with its top-left corner at (222, 60). Icon
        // pixel (x, y) must equal splash pixel (222 + x, 60 + y).
        const std::size_t from = static_cast<std::size_t>((60 + y) * splash->width + 222 + x);
        ASSERT_EQ(picture->pixels[at], splash->pixels[from]) << x << "," << y;
      }
    }
  }
}

TEST(PictureTool, BadArgumentsGiveStatusTwoAndWriteNothing) {
  TempDir dir;
  const std::string out = (dir.path / "sheet.png").string();
  for (const std::string& arguments : {std::string(""), std::string("--bogus"), std::string("--pictures"),
                                       std::string("--contact-sheet"), std::string("--icon"),
                                       "--contact-sheet " + out + " extra", "--contact-sheet " + out + " --only logo",
                                       "--pictures " + dir.path.string() + " --only banner",
                                       "--template logo " + out, std::string("--template scroller-font")}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(RunTool(arguments), 2);
  }
  // None of the refused runs may create the sheet file, not even the ones that name it.
  EXPECT_FALSE(fs::exists(out));
}

TEST(PictureTool, UnwritableFolderIsAFailureNotACrash) {
  // Status 1 for a folder that cannot be written keeps this failure apart from status 2 for bad
  // arguments and from -1 for a crash.
  EXPECT_EQ(RunTool("--pictures /nonexistent/folder/for/pictures"), 1);
}

}  // namespace
}  // namespace invitro::testing
