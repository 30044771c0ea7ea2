// The picture tool reproduces the committed pictures byte for byte, and
// refuses bad arguments with status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/picture.h"
#include "pictures/png_bytes.h"

namespace invitro::testing {
namespace {

namespace fs = std::filesystem;

int RunTool(const std::string& arguments) {
  const std::string command = std::string(PICTURE_TOOL_PATH) + " " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct TempDir {
  TempDir() {
    path = fs::temp_directory_path() / ("picture_tool_test_" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
};

TEST(PictureTool, RewritesTheCommittedPicturesByteForByte) {
  TempDir dir;
  ASSERT_EQ(RunTool("--pictures " + dir.path.string() + " --contact-sheet " + (dir.path / "sheet.png").string()), 0);
  for (const char* name : {"typewriter_font.png", "scroller_font.png", "splash.png", "logo.png"}) {
    SCOPED_TRACE(name);
    const Bytes fresh = ReadWholeFile((dir.path / name).string());
    const Bytes committed = ReadWholeFile(std::string(COMMITTED_PICTURES_DIR) + "/" + name);
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(fresh == committed);
  }
  // The contact sheet is a picture in its own right.
  const Bytes sheet = ReadWholeFile((dir.path / "sheet.png").string());
  const auto decoded = DecodePng(sheet);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_GT(decoded->width, 640);
  EXPECT_GT(decoded->height, 480);
}

TEST(PictureTool, BadArgumentsGiveStatusTwoAndWriteNothing) {
  TempDir dir;
  const std::string out = (dir.path / "sheet.png").string();
  for (const std::string& arguments : {std::string(""), std::string("--bogus"), std::string("--pictures"),
                                       std::string("--contact-sheet"), "--contact-sheet " + out + " extra"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(RunTool(arguments), 2);
  }
  EXPECT_FALSE(fs::exists(out));
}

TEST(PictureTool, UnwritableFolderIsAFailureNotACrash) {
  EXPECT_EQ(RunTool("--pictures /nonexistent/folder/for/pictures"), 1);
}

}  // namespace
}  // namespace invitro::testing
