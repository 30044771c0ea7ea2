/*
 * On Windows, installs a low-level keyboard hook that asks a WindowsKeyFilter whether to swallow
 * each key, telling it whether this process owns the foreground window, and shows error boxes with
 * UTF-8 text converted to UTF-16. Elsewhere the hook calls do nothing and the box reports false.
 * Starting an installed hook or stopping an absent one does nothing.
 */
#include "platform/sdl_windows.h"

#ifdef _WIN32

#include <windows.h>

#include <string>

#include "platform/windows_keys.h"

namespace invitro::windows_desktop {
namespace {

// The hook runs on the thread that installed it, while that thread pumps its
// messages (SDL does, every frame), so this state needs no lock.
HHOOK hook = nullptr;
WindowsKeyFilter filter;

// No foreground window counts as another program being active.
bool ThisProgramIsActive() {
  const HWND active = GetForegroundWindow();
  if (active == nullptr) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(active, &process);
  return process == GetCurrentProcessId();
}

LRESULT CALLBACK KeyHook(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    const bool pressed = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    // Returning nonzero keeps the key from the next hooks and from every window.
    if (filter.Swallow(key->vkCode, pressed, ThisProgramIsActive())) return 1;
  }
  return CallNextHookEx(nullptr, code, message, data);
}

std::wstring Wide(const char* utf8) {
  // With -1 as the length, the count includes the terminating null: "ab" gives 3, trimmed to 2
  // below.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
  wide.resize(static_cast<std::size_t>(length - 1));
  return wide;
}

}  // namespace

void StartKeyHook() {
  if (hook != nullptr) return;
  // A fresh filter, so no state from an earlier installation carries over.
  filter = WindowsKeyFilter();
  // Thread 0 hooks keys bound for every program, not just this one.
  hook = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyHook, GetModuleHandleW(nullptr), 0);
}

void StopKeyHook() {
  if (hook == nullptr) return;
  UnhookWindowsHookEx(hook);
  hook = nullptr;
}

bool ShowErrorBox(const char* title, const char* text) {
  // Zero from MessageBoxW means the box could not be shown.
  return MessageBoxW(nullptr, Wide(text).c_str(), Wide(title).c_str(),
                     MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL) != 0;
}

}  // namespace invitro::windows_desktop

#else

namespace invitro::windows_desktop {

void StartKeyHook() {}
void StopKeyHook() {}
bool ShowErrorBox(const char*, const char*) { return false; }

}  // namespace invitro::windows_desktop

#endif
