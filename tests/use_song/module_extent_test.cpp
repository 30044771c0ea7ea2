// How long a module's headers say it is: exactly its length for a whole
// file of each format the intro takes, more than its length once cut.
#include "module_extent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compositions.h"
#include "song_files.h"

namespace invitro::testing {
namespace {

TEST(ModuleExtent, AWholeModuleIsItsLengthAndACutOneIsLonger) {
  struct Case {
    int slot;  // a composition in the format
    const char* type;
    int channels;
  };
  const Case cases[] = {
      {10, "xm", 4},
      {1, "it", 9},
      {2, "mod", 4},
      {5, "stk", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::vector<std::uint8_t> whole = tools::WriteModule(tools::ComposeSong(c.slot));
    EXPECT_EQ(tools::ModuleExtent(whole, c.type, c.channels), whole.size());
    for (std::size_t keep : {whole.size() - 1, whole.size() / 2, std::size_t{200}}) {
      SCOPED_TRACE(keep);
      const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
      EXPECT_GT(tools::ModuleExtent(cut, c.type, c.channels), cut.size());
    }
  }
  EXPECT_EQ(tools::ModuleExtent(std::vector<std::uint8_t>(100, 0), "mtm", 4), 0u);
}

}  // namespace
}  // namespace invitro::testing
