// Which key presses the intro keeps from Windows: the Windows keys do
// nothing while the intro's window is the active one (a low-level keyboard
// hook asks this filter about every key; see sdl_windows.cpp).  Everything
// else, Alt+Tab among it, goes on to the system.  Plain logic, so it builds
// and is tested on every system.
#pragma once

#include <cstdint>

namespace invitro {

// Virtual-key codes of the left and right Windows keys.
inline constexpr std::uint32_t LeftWindowsKey = 0x5B;
inline constexpr std::uint32_t RightWindowsKey = 0x5C;

class WindowsKeyFilter {
 public:
  // One key event: its virtual-key code, pressed (or released), and whether
  // the intro's window is the active one.  True: swallow it.  A release is
  // swallowed exactly when that key's last press was, whatever the focus is
  // now, so the system never sees a release without its press or loses one.
  bool Swallow(std::uint32_t virtualKey, bool pressed, bool introActive);

 private:
  bool pressSwallowed_[2] = {false, false};  // left, right
};

}  // namespace invitro
