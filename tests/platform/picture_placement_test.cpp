// The picture on areas of every kind, from one table of cases that the
// page's test reads too (tests/support/placement_cases.txt).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/picture_placement.h"

namespace invitro {
namespace {

// One row of the table. line is kept for the trace; switched is set by an F9 marker; the last five
// numbers are expected values.
struct PlacementCase {
  std::string line;
  int areaWidth = 0, areaHeight = 0;
  bool switched = false;
  std::string mode;
  int factor = 0, x = 0, y = 0, width = 0, height = 0;
};

// The cases of the table; a line that does not read is a failure.
std::vector<PlacementCase> ReadCases() {
  // INVITRO_PLACEMENT_CASES names the table file; it is given to the build as a macro.
  std::ifstream file(INVITRO_PLACEMENT_CASES);
  EXPECT_TRUE(file.good()) << "cannot read " << INVITRO_PLACEMENT_CASES;
  std::vector<PlacementCase> cases;
  std::string line;
  while (std::getline(file, line)) {
    // Blank lines and lines starting with # are skipped.
    if (line.empty() || line[0] == '#') continue;
    PlacementCase c;
    c.line = line;
    std::istringstream in(line);
    std::string word;
    in >> c.areaWidth >> c.areaHeight >> word;
    if (word == "F9") {
      c.switched = true;
      in >> word;
    }
    in >> c.mode >> c.factor >> c.x >> c.y >> c.width >> c.height;
    std::string rest;
    // A line is rejected when a number fails to read, the arrow is missing, the mode is unknown,
    // or a word follows the last number.
    if (!in || word != "->" || (c.mode != "whole" && c.mode != "fill") || (in >> rest)) {
      ADD_FAILURE() << "a case that does not read: " << line;
      continue;
    }
    cases.push_back(c);
  }
  EXPECT_FALSE(cases.empty());
  return cases;
}

TEST(PicturePlacement, EveryCaseOfTheTable) {
  for (const PlacementCase& c : ReadCases()) {
    SCOPED_TRACE(c.line);
    // An F9 case places the picture in the mode opposite to the one RuleMode picks; any other case
    // leaves the choice to PlacePicture.
    const PictureMode rule = RuleMode(c.areaWidth, c.areaHeight, 640, 480);
    const PicturePlacement placed =
        c.switched ? PlacePicture(c.areaWidth, c.areaHeight, 640, 480, OtherMode(rule))
                   : PlacePicture(c.areaWidth, c.areaHeight, 640, 480);
    const bool fill = placed.mode == PictureMode::Fill;
    EXPECT_EQ(fill ? "fill" : "whole", c.mode);
    // The table's single factor column is intermediateFactor in fill mode and factor in whole
    // mode; the other field must be 0.
    EXPECT_EQ(fill ? placed.intermediateFactor : placed.factor, c.factor);
    EXPECT_EQ(fill ? placed.factor : placed.intermediateFactor, 0);
    EXPECT_EQ(placed.x, c.x);
    EXPECT_EQ(placed.y, c.y);
    EXPECT_EQ(placed.width, c.width);
    EXPECT_EQ(placed.height, c.height);
  }
}

// A zero or negative area places nothing in either mode.
TEST(PicturePlacement, NoAreaPlacesNothing) {
  for (const auto& [width, height] : {std::pair{0, 480}, std::pair{640, 0}, std::pair{-1, -1}}) {
    for (const PictureMode mode : {PictureMode::WholePixels, PictureMode::Fill}) {
      const PicturePlacement placed = PlacePicture(width, height, 640, 480, mode);
      EXPECT_EQ(placed.width, 0);
      EXPECT_EQ(placed.height, 0);
      EXPECT_EQ(placed.factor, 0);
      EXPECT_EQ(placed.intermediateFactor, 0);
    }
  }
}

}  // namespace
}  // namespace invitro
