// The information file that ships beside the intro, as the build makes it
// from its template and the party's facts: plain text in 80 columns, named
// as the scroller names it, stating the facts and telling which keys play
// the hidden songs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "facts/party.h"
#include "text/invitation_texts.h"
#include "text/scroller.h"
#include "text/typewriter.h"

namespace invitro {
namespace {

const std::filesystem::path FilePath = INVITRO_INFORMATION_FILE_PATH;

std::string ReadInformationFile() {
  std::ifstream in(FilePath, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

std::string Capitals(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

TEST(InformationFile, IsPlainTextInEightyColumns) {
  const std::string file = ReadInformationFile();
  ASSERT_FALSE(file.empty()) << FilePath << " is missing";
  std::istringstream lines(file);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    EXPECT_LE(line.size(), 80u) << "line " << number;
    for (const char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << "line " << number;
  }
}

TEST(InformationFile, IsNamedInTheMessageAndStatesThePartysFacts) {
  const std::string file = ReadInformationFile();
  ASSERT_FALSE(file.empty()) << FilePath << " is missing";
  EXPECT_EQ(FilePath.filename().string(), InformationFileName);
  InvitationTexts texts;
  Scroller scroller;
  Typewriter typewriter;
  BuildInvitationTexts(texts, scroller, typewriter);
  EXPECT_NE(texts.ScrollText.find(InformationFileName), std::string::npos);

  EXPECT_NE(file.find("Z   E   P   H   Y   L   U   N   K   Return"), std::string::npos);
  EXPECT_EQ(file.find('@'), std::string::npos) << "a field of the template left unfilled";
  // The file writes the facts as sentences do; the header has them in capitals.
  const std::string capitals = Capitals(file);
  for (const std::string_view fact : {GroupName, PartyName, PartyShortName, PartyDates, PartyHosts, PartyTown,
                                      PartyWebSite, PartyFirstYear}) {
    EXPECT_NE(capitals.find(fact), std::string::npos) << fact;
  }
}

}  // namespace
}  // namespace invitro
