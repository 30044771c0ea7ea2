// The SDL backend's Windows-only parts.  On other systems they do nothing
// (and the message box reports that it could not show).
#pragma once

namespace invitro::windows_desktop {

// Starts and stops the low-level keyboard hook that swallows the Windows
// keys while a window of this program is the active one (the decision is
// WindowsKeyFilter's).  Stopping when not started does nothing.
void StartKeyHook();
void StopKeyHook();

// Shows the system's own modal message box: the title, the text, an error
// icon and an OK button, no owner window.  Returns once it is dismissed;
// false when it could not be shown.
bool ShowErrorBox(const char* title, const char* text);

}  // namespace invitro::windows_desktop
