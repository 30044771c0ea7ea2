// LoadSongs: each slot gets its own whole embedded file, and the slots play
// what a direct render of that file gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "assets/embedded_songs.h"
#include "intro_player.h"
#include "support/headless_platform.h"
#include "support/embedded_origin.h"

namespace invitro::testing {
namespace {

TEST(LoadSongs, EachSlotHoldsItsWholeFile) {
  for (int slot = 0; slot < SongSlotCount; ++slot) {
    const std::string name = EmbeddedSource(SongRole(slot)).file;  // as assets/sources.txt names it
    SCOPED_TRACE(name);
    std::ifstream file(std::filesystem::path(INVITRO_ASSETS_DIR) / name, std::ios::binary);
    const std::vector<std::uint8_t> onDisk{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(onDisk.empty());
    const std::span<const std::uint8_t> embedded = SongModule(slot);
    EXPECT_EQ(embedded.size(), onDisk.size());
    EXPECT_TRUE(std::equal(embedded.begin(), embedded.end(), onDisk.begin(), onDisk.end()));
  }
  EXPECT_TRUE(SongModule(-1).empty());
  EXPECT_TRUE(SongModule(SongSlotCount).empty());
}

TEST(LoadSongs, EverySlotPlaysItsOwnSong) {
  HeadlessPlatform platform;
  ASSERT_NE(platform.layer.InitSoundOutput(), 0);
  LoadSongs(platform.layer);
  constexpr int Frames = 4410;
  for (int slot = 0; slot < SongSlotCount; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    platform.sound.ClearPlayed();
    ASSERT_NE(platform.layer.PlayModule(slot), 0);
    platform.sound.Advance(Frames);
    platform.layer.StopModules(-1);
    tools::ModPlugHandle direct = tools::LoadForIntro(SongModule(slot));
    ASSERT_TRUE(direct);
    const std::vector<std::int16_t> expected = tools::RenderForIntro(direct.get(), Frames);
    // libmodplug's noise reduction carries its last output value from one
    // render to the next, so only the first frame may differ.
    const std::vector<std::int16_t>& played = platform.sound.Played();
    ASSERT_EQ(played.size(), expected.size());
    EXPECT_TRUE(std::equal(played.begin() + 2, played.end(), expected.begin() + 2));
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](std::int16_t v) { return v != 0; }));
  }
}

}  // namespace
}  // namespace invitro::testing
