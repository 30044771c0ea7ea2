// The information file that ships beside the intro, as the build makes it
// from its template and the party's facts: plain text in 80 columns, named
// as the scroller names it, stating the facts and telling which keys play
// the hidden songs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "facts/party.h"
#include "facts/shared_facts.h"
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

  // The keys' line, written from the key table: one key per hidden song.
  const std::size_t keysAt = file.find("press one of these keys");
  ASSERT_NE(keysAt, std::string::npos);
  const std::size_t lineStart = file.find("\n\n", keysAt) + 2;
  std::istringstream keys(file.substr(lineStart, file.find('\n', lineStart) - lineStart));
  std::vector<std::string> names{std::istream_iterator<std::string>(keys), std::istream_iterator<std::string>()};
  EXPECT_EQ(static_cast<int>(names.size()), LastHiddenSongSlot - FirstHiddenSongSlot + 1);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a key named twice";
  EXPECT_EQ(file.find('@'), std::string::npos) << "a field of the template left unfilled";
  // The file writes the facts as sentences do; the header has them in capitals.
  const std::string capitals = Capitals(file);
  for (const std::string_view fact : {GroupName, PartyName, PartyShortName, PartyDates, PartyHosts, PartyTown,
                                      PartyWebSite, PartyFirstYear}) {
    EXPECT_NE(capitals.find(fact), std::string::npos) << fact;
  }
}

// The programme, the compo machine, the competitions and the credits are
// written by hand on the pages and again in the information file (and the
// credits are thanked in the message): every word of two characters or more
// on those rows is in the file too, but for the few the pages alone use.
TEST(InformationFile, StatesWhatThePagesState) {
  const std::string file = Capitals(ReadInformationFile());
  ASSERT_FALSE(file.empty()) << FilePath << " is missing";
  InvitationTexts texts;
  Scroller scroller;
  Typewriter typewriter;
  BuildInvitationTexts(texts, scroller, typewriter);
  struct Rows {
    const char* what;
    int page;
    int first;
    int last;
    bool thankedInTheMessage;
  };
  const Rows copies[] = {
      {"the programme", 4, 2, 10, false},
      {"the prizes and the compo machine", 5, 2, 10, false},
      {"the competitions", 6, 4, 13, false},
      {"the credits", 8, 4, 8, true},
      {"the credits", 8, 10, 10, false},
  };
  const std::set<std::string> pagesOnly = {"ENJOY", "GFX", "PX"};
  for (const Rows& rows : copies) {
    for (int row = rows.first; row <= rows.last; ++row) {
      const std::size_t at = static_cast<std::size_t>((rows.page - 1) * PageSize + row * PageLineWidth);
      std::string line = texts.PageText.substr(at, PageLineWidth);
      std::replace_if(line.begin(), line.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, ' ');
      std::istringstream words(line);
      for (std::string word; words >> word;) {
        if (word.size() < 2 || pagesOnly.contains(word)) continue;
        EXPECT_NE(file.find(word), std::string::npos) << rows.what << ", page " << rows.page << " row " << row << ": " << word;
      }
      if (rows.thankedInTheMessage) {
        const std::size_t by = line.rfind(" BY ");
        if (by == std::string::npos) continue;
        std::istringstream rest(line.substr(by + 4));
        std::string name;
        rest >> name;
        EXPECT_NE(texts.ScrollText.find(name), std::string::npos) << rows.what << ": " << name;
      }
    }
  }
}

}  // namespace
}  // namespace invitro
