// The Windows keys' filter: what the keyboard hook swallows, by key and by
// whether the intro's window is active, and that presses and releases stay
// in pairs when the focus moves between them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows_keys.h"

namespace invitro {
namespace {

// Windows virtual-key codes for the keys that must not be swallowed; the Windows keys' own codes
// come from the header.
constexpr std::uint32_t Tab = 0x09, Alt = 0x12, LeftAlt = 0xA4, Escape = 0x1B, MenuKey = 0x5D, Return = 0x0D;

// One call to the hook with the answer the filter must give.
struct Event {
  std::uint32_t key;
  bool pressed;
  bool introActive;
  bool swallowed;
};

struct Sequence {
  std::string name;
  std::vector<Event> events;
};

// A release follows what was decided for its press, not the current focus, while each repeated
// press is decided again by the focus. In the held-down case the last repeat passed, so the
// release passes though the intro is active again. Left and right keep separate state.
const Sequence Sequences[] = {
    {"other keys pass, the intro active or not",
     {{Tab, true, true, false}, {Tab, false, true, false}, {Alt, true, true, false}, {LeftAlt, true, true, false},
      {Escape, true, true, false}, {MenuKey, true, true, false}, {Return, true, false, false},
      {Alt, false, false, false}}},
    {"Alt+Tab passes while the intro is active",
     {{LeftAlt, true, true, false}, {Tab, true, true, false}, {Tab, false, false, false},
      {LeftAlt, false, false, false}}},
    {"both Windows keys swallowed while the intro is active",
     {{LeftWindowsKey, true, true, true}, {LeftWindowsKey, false, true, true},
      {RightWindowsKey, true, true, true}, {RightWindowsKey, false, true, true}}},
    {"both Windows keys pass while another window is active",
     {{LeftWindowsKey, true, false, false}, {LeftWindowsKey, false, false, false},
      {RightWindowsKey, true, false, false}, {RightWindowsKey, false, false, false}}},
    {"a press that passed lets its release pass after the intro became active",
     {{LeftWindowsKey, true, false, false}, {LeftWindowsKey, false, true, false},
      {LeftWindowsKey, true, true, true}, {LeftWindowsKey, false, true, true}}},
    {"a swallowed press swallows its release after the intro lost the focus",
     {{RightWindowsKey, true, true, true}, {RightWindowsKey, false, false, true},
      {RightWindowsKey, true, false, false}, {RightWindowsKey, false, false, false}}},
    {"held down, the repeats follow the focus and the release the last repeat",
     {{LeftWindowsKey, true, true, true}, {LeftWindowsKey, true, true, true}, {LeftWindowsKey, true, false, false},
      {LeftWindowsKey, false, true, false}}},
    {"left and right are told apart",
     {{LeftWindowsKey, true, true, true}, {RightWindowsKey, true, false, false},
      {RightWindowsKey, false, true, false}, {LeftWindowsKey, false, false, true}}},
};

TEST(WindowsKeyFilter, SwallowsTheWindowsKeysOnlyWhileTheIntroIsActive) {
  for (const Sequence& sequence : Sequences) {
    SCOPED_TRACE(sequence.name);
    // A fresh filter for each sequence, so remembered presses carry over only within one sequence.
    WindowsKeyFilter filter;
    for (std::size_t i = 0; i < sequence.events.size(); ++i) {
      const Event& e = sequence.events[i];
      EXPECT_EQ(filter.Swallow(e.key, e.pressed, e.introActive), e.swallowed) << "event " << i;
    }
  }
}

}  // namespace
}  // namespace invitro
