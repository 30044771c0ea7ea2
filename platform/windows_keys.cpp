/*
 * Remembers, for each Windows key, whether its last press was swallowed, so that key's release
 * follows the press whatever the focus is by then.
 */
#include "platform/windows_keys.h"

namespace invitro {

bool WindowsKeyFilter::Swallow(std::uint32_t virtualKey, bool pressed, bool introActive) {
  if (virtualKey != LeftWindowsKey && virtualKey != RightWindowsKey) return false;
  bool& swallowed = pressSwallowed_[virtualKey == LeftWindowsKey ? 0 : 1];
  if (pressed) {
    swallowed = introActive;
    return swallowed;
  }
  // The flag is read and then cleared, so a second release with no press between passes through.
  const bool release = swallowed;
  swallowed = false;
  return release;
}

}  // namespace invitro
