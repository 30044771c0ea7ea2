// A private X server (Xvfb) for the tests that need a real display, and the
// small shell helpers that look at it from outside.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace invitro::testing {

class XServer {
 public:
  // Starts Xvfb on a display number it picks itself and points DISPLAY at
  // it; started() tells whether that worked.
  XServer(int width, int height);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool started() const { return !display_.empty(); }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string previousDisplay_;
  bool hadDisplay_ = false;
};

// Runs a shell command; its standard output, and its exit status in *status.
std::string RunCommand(const std::string& command, int* status = nullptr);

// The X window id behind an SDL window.
unsigned long X11WindowId(SDL_Window* window);

// The value after "label" on a line of xwininfo's output, or -1.
int XwininfoField(const std::string& output, const std::string& label);

// The screen's pixels in a rectangle as 0x00BBGGRR values, read back from the
// X server; empty when the capture failed.
std::vector<std::uint32_t> CaptureScreen(int x, int y, int width, int height);

// Sets an environment variable for one scope and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);  // nullptr unsets
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace invitro::testing
