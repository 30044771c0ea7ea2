// The information file that ships beside the intro: plain text in 80
// columns, named as the scroller names it, telling which keys play the
// hidden songs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "text/invitation_texts.h"
#include "text/party_names.h"
#include "text/scroller.h"
#include "text/typewriter.h"

namespace invitro {
namespace {

const std::string FileName = std::string(PartyName) + ".TXT";

std::string ReadInformationFile() {
  std::ifstream in(std::filesystem::path(INVITRO_TEXT_DIR) / FileName, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

TEST(InformationFile, IsPlainTextInEightyColumns) {
  const std::string file = ReadInformationFile();
  ASSERT_FALSE(file.empty()) << FileName << " is missing";
  std::istringstream lines(file);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    EXPECT_LE(line.size(), 80u) << "line " << number;
    for (const char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << "line " << number;
  }
}

TEST(InformationFile, IsNamedInTheMessageAndTellsTheKeys) {
  const std::string file = ReadInformationFile();
  InvitationTexts texts;
  Scroller scroller;
  Typewriter typewriter;
  BuildInvitationTexts(texts, scroller, typewriter);
  EXPECT_NE(texts.ScrollText.find(FileName), std::string::npos);

  EXPECT_NE(file.find("Z   E   P   H   Y   L   U   N   K   Return"), std::string::npos);
  for (const std::string_view name : {GroupName, PartyShortName, PartyYear}) {
    EXPECT_NE(file.find(name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace invitro
