/*
 * Starts a virtual X server (Xvfb) in a child process, reads the display number it reports through
 * a pipe, and points DISPLAY at it; the destructor stops the child and restores DISPLAY.
 * RunCommand runs a shell command and collects its standard output through a temporary file.
 * CaptureScreen uses RunCommand to read a screen rectangle back and packs each RGB triple into one
 * value. ScopedEnv saves one environment variable and restores it when its scope ends.
 */
#include "x_server.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace invitro::testing {

// If pipe, fork or the wait fails, display_ stays empty and started() is false; any child that was
// forked is still stopped by the destructor.
XServer::XServer(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) {
    return;
  }
  // For example, 640 and 480 give "640x480x24": screen 0 is 640 by 480 at 24-bit depth.
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(fds[1]);
  pid_ = fork();
  // The child silences its output and replaces itself with Xvfb; exit code 127 is used only if
  // exec fails.
  if (pid_ == 0) {
    close(fds[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-noreset",
           "-nolisten", "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's copy of the write end closed, read returns 0 once the child exits, so the
  // loop ends instead of waiting.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return;
  }
  // Xvfb writes its display number once it accepts connections.
  std::string number;
  pollfd waitFor{fds[0], POLLIN, 0};
  // Each byte gets up to 10 seconds. A timeout, error, end of file or newline ends the number; for
  // example, "99\n" gives ":99".
  while (poll(&waitFor, 1, 10000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') {
      break;
    }
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    return;
  }
  display_ = ":" + number;
  if (const char* old = std::getenv("DISPLAY")) {
    hadDisplay_ = true;
    previousDisplay_ = old;
  }
  setenv("DISPLAY", display_.c_str(), 1);
}

// Tries SIGTERM for up to 200 checks 10 ms apart (about 2 seconds), then SIGKILL and a blocking
// wait, so the child is always reaped.
XServer::~XServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    for (int i = 0; i < 200; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  if (hadDisplay_) {
    setenv("DISPLAY", previousDisplay_.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

std::string RunCommand(const std::string& command, int* status) {
  // The output goes through a file, not a pipe: a message box that SDL forks
  // meanwhile from another thread would inherit the pipe and hold it open.
  char path[] = "/tmp/invitro-x11-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    if (status != nullptr) *status = -1;
    return {};
  }
  close(fd);
  const int result = std::system((command + " > " + path).c_str());
  if (status != nullptr) {
    *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  }
  std::string output;
  if (FILE* file = std::fopen(path, "rb")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
      output.append(buffer, got);
    }
    std::fclose(file);
  }
  std::remove(path);
  return output;
}

unsigned long X11WindowId(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return 0;
  }
  return static_cast<unsigned long>(info.info.x11.window);
}

// Only the first line that contains the label counts. For example, "Width:" on "  Width: 320"
// gives 320, and a line with no digits after the label gives 0.
int XwininfoField(const std::string& output, const std::string& label) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t at = line.find(label);
    if (at != std::string::npos) {
      return std::atoi(line.c_str() + at + label.size());
    }
  }
  return -1;
}

std::vector<std::uint32_t> CaptureScreen(int x, int y, int width, int height) {
  std::ostringstream command;
  command << "import -silent -window root -crop " << width << "x" << height << "+" << x << "+" << y
          << " -depth 8 rgb:- 2>/dev/null";
  const std::string bytes = RunCommand(command.str());
  std::vector<std::uint32_t> pixels;
  const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // A failed capture, including empty output, gives an empty vector; for example, a 2x2 rectangle
  // needs exactly 12 bytes.
  if (bytes.size() != count * 3) {
    return pixels;
  }
  pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto red = static_cast<unsigned char>(bytes[3 * i]);
    const auto green = static_cast<unsigned char>(bytes[3 * i + 1]);
    const auto blue = static_cast<unsigned char>(bytes[3 * i + 2]);
    // Red lands in the low byte, so bytes FF 80 00 give 0x000080FF.
    pixels[i] = static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
                static_cast<std::uint32_t>(blue) << 16;
  }
  return pixels;
}

// The old value is kept so that the destructor either restores it or unsets the variable.
ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    had_ = true;
    old_ = old;
  }
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (had_) {
    setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace invitro::testing
