// The walk through a song as the intro plays it: where it ends, and which
// moves back are jumps back (to an earlier order, or to its own order by a
// position jump) and which are not (a pattern loop runs out).
#include "song_walk.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "intro_player.h"
#include "support/tiny_mod.h"

namespace invitro::testing {
namespace {

// Sets an effect in a TinyMod's pattern data (one pattern per order).
void SetEffect(std::vector<std::uint8_t>& mod, int pattern, int row, int channel, std::uint8_t effect,
               std::uint8_t param) {
  std::uint8_t* cell = mod.data() + 1084 + pattern * 1024 + (row * 4 + channel) * 4;
  cell[2] = static_cast<std::uint8_t>((cell[2] & 0xF0) | effect);
  cell[3] = param;
}

TEST(SongWalk, TellsTheEndFromAJumpBack) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> jumps;  // TinyMod: order -> order, from its last row
    bool patternLoop;                        // rows 0-7 of order 0 twice more (E60, E62)
    std::optional<tools::JumpBack> jump;     // frame: the rows played before it
    int endRows;                             // rows played before the end, when it ends
  };
  constexpr int Last = TinyMod::Rows - 1;
  const Case cases[] = {
      {"ends", {}, false, std::nullopt, 3 * TinyMod::Rows},
      {"back to order 1", {{2, 1}}, false, tools::JumpBack{2, Last, 1, 0, 3 * TinyMod::Rows}, 0},
      {"back to its own order", {{1, 1}}, false, tools::JumpBack{1, Last, 1, 0, 2 * TinyMod::Rows}, 0},
      {"a pattern loop is no jump", {}, true, std::nullopt, 3 * TinyMod::Rows + 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TinyMod tiny;
    tiny.jumps = c.jumps;
    std::vector<std::uint8_t> mod = tiny.Bytes();
    if (c.patternLoop) {
      SetEffect(mod, 0, 0, 2, 0x0E, 0x60);
      SetEffect(mod, 0, 7, 2, 0x0E, 0x62);
    }
    tools::ModPlugHandle file = tools::LoadForIntro(mod);
    ASSERT_TRUE(file);
    const tools::SongPass pass = tools::PlayOnePass(file.get(), 60 * 44100);
    EXPECT_EQ(pass.ended, !c.jump);
    ASSERT_EQ(pass.jumpBack.has_value(), c.jump.has_value());
    EXPECT_GT(pass.peak, 0);
    EXPECT_EQ(pass.fullScale, 0u);
    if (c.jump) {
      EXPECT_EQ(pass.jumpBack->fromOrder, c.jump->fromOrder);
      EXPECT_EQ(pass.jumpBack->fromRow, c.jump->fromRow);
      EXPECT_EQ(pass.jumpBack->toOrder, c.jump->toOrder);
      EXPECT_EQ(pass.jumpBack->toRow, c.jump->toRow);
      // Seen within a step of the row's end.
      const auto due = c.jump->frame * TinyMod::RowFrames;
      EXPECT_GE(pass.jumpBack->frame, due);
      EXPECT_LE(pass.jumpBack->frame, due + tools::SongWalk::StepFrames);
    } else {
      EXPECT_EQ(pass.lastOrder, 2);
      EXPECT_EQ(pass.lastRow, Last);
      // The last row, then libmodplug's fade-out of a tenth of a second.
      const auto rows = static_cast<std::size_t>(c.endRows * TinyMod::RowFrames);
      EXPECT_GE(pass.frames, rows);
      EXPECT_LE(pass.frames, rows + 4410 + tools::SongWalk::StepFrames);
    }
  }
}

TEST(SongWalk, StopsAtTheGivenLength) {
  TinyMod tiny;
  tiny.jumps = {{2, 0}};
  const std::vector<std::uint8_t> mod = tiny.Bytes();
  tools::ModPlugHandle file = tools::LoadForIntro(mod);
  ASSERT_TRUE(file);
  const tools::SongPass pass = tools::PlayOnePass(file.get(), 10 * TinyMod::RowFrames);
  EXPECT_FALSE(pass.ended);
  EXPECT_FALSE(pass.jumpBack);
  EXPECT_GE(pass.frames, 10u * TinyMod::RowFrames);
  EXPECT_LT(pass.frames, 10u * TinyMod::RowFrames + tools::SongWalk::StepFrames);
}

}  // namespace
}  // namespace invitro::testing
