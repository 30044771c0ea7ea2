// Keys pressed on a real X server, read through the SDL backend by their
// PC set-1 codes, and only while the intro's window has the focus.
#include <gtest/gtest.h>

#include <string>

#include "open_screen.h"

namespace invitro::testing {
namespace {

// Checks that keys pressed with xdotool on the private X server read through the backend's key
// snapshot by their set-1 codes, stay held until released, and read as nothing once another window
// has the focus, where ReadKeys returns false and every key is up. HeldCount counts the pressed
// entries of a snapshot, so a test can check that exactly one key reads as held, or none after
// release.
int HeldCount(const KeySnapshot& keys) {
  int held = 0;
  for (bool down : keys) {
    held += down ? 1 : 0;
  }
  return held;
}

TEST(SdlKeyboard, AHeldKeyReadsAsItsSetOneCodeUntilReleased) {
  OpenSdlScreen s;
  ASSERT_TRUE(s.ok);
  s.DrainEvents();
  struct Case {
    const char* xKey;
    int code;
  };
  // Named key constants are mixed with raw set-1 numbers taken as they stand: space is 57, 1 is 2,
  // 0 is 11, q 16, a 30, m 50.
  const Case cases[] = {{"z", key::Z},  {"Escape", key::Escape}, {"Return", key::Return},
                        {"space", 57},  {"1", 2},                {"0", 11},
                        {"q", 16},      {"p", key::P},           {"a", 30},
                        {"l", key::L},  {"m", 50},               {"e", key::E}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xKey);
    RunCommand(std::string("xdotool keydown ") + c.xKey);
    KeySnapshot keys{};
    EXPECT_TRUE(WaitFor([&] { return s.backend.ReadKeys(keys) && keys[c.code]; }));
    // A count of one means no other entry was set along with the expected one.
    EXPECT_EQ(HeldCount(keys), 1);
    // After 100 ms with no new press, the key must still read as held.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(s.backend.ReadKeys(keys));
    EXPECT_TRUE(keys[c.code]) << "a held key stays held";
    RunCommand(std::string("xdotool keyup ") + c.xKey);
    EXPECT_TRUE(WaitFor([&] { return s.backend.ReadKeys(keys) && HeldCount(keys) == 0; }));
  }
}

TEST(SdlKeyboard, WithoutFocusNothingReadsAndEveryKeyIsUp) {
  OpenSdlScreen s;
  ASSERT_TRUE(s.ok);
  s.DrainEvents();
  const std::string ours = std::to_string(X11WindowId(s.backend.Window()));
  const std::string root = std::to_string(XwininfoField(RunCommand("xwininfo -root -int"), "Window id:"));
  KeySnapshot keys{};
  RunCommand("xdotool keydown z");
  ASSERT_TRUE(WaitFor([&] { return s.backend.ReadKeys(keys) && keys[key::Z]; }));

  // Another window (here the root) takes the focus while z is still down.
  RunCommand("xdotool windowfocus " + root);
  // With the root focused, ReadKeys returns false and clears the snapshot even though z is still
  // down.
  EXPECT_TRUE(WaitFor([&] { return !s.backend.ReadKeys(keys); }));
  EXPECT_EQ(HeldCount(keys), 0);
  RunCommand("xdotool keydown Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(s.backend.ReadKeys(keys));
  EXPECT_FALSE(keys[key::Escape]) << "Escape pressed elsewhere must not reach the intro";

  // Both keys are released before the focus comes back, so the last check starts with nothing
  // held.
  RunCommand("xdotool keyup Escape keyup z");
  RunCommand("xdotool windowfocus " + ours);
  EXPECT_TRUE(WaitFor([&] { return s.backend.ReadKeys(keys); }));
  RunCommand("xdotool keydown z");
  EXPECT_TRUE(WaitFor([&] { return s.backend.ReadKeys(keys) && keys[key::Z]; }));
  RunCommand("xdotool keyup z");
}

}  // namespace
}  // namespace invitro::testing
