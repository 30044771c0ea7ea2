// The error box: modal on a display, on standard error without one.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "open_screen.h"

namespace invitro::testing {
namespace {

// Checks ShowMessageBox in two settings. On an X server, the call blocks its thread until the box,
// found by its title with xwininfo, is dismissed by Return sent through xdotool. With DISPLAY and
// WAYLAND_DISPLAY unset, it writes "title: message" to standard error within five seconds. The box
// is shown on its own thread, so the test can find the window and check that the call has not yet
// returned.
TEST(SdlMessageBox, ShownOnTheDisplayAndHeldUntilDismissed) {
  XServer server(1024, 768);
  ASSERT_TRUE(server.started());
  SdlBackend backend;
  std::atomic<bool> returned{false};
  std::thread shower([&] {
    backend.ShowMessageBox("Oops!", "Keyboard could not be initialized, quitting!");
    returned = true;
  });
  std::string info;
  const bool shown = WaitFor(
      [&] {
        int status = -1;
        info = RunCommand("xwininfo -name 'Oops!' 2>/dev/null", &status);
        return status == 0;
      },
      std::chrono::milliseconds(10000));
  EXPECT_TRUE(shown);
  // The 300 ms wait gives a box that returns without being dismissed time to set returned.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(returned) << "the box returned before it was dismissed";
  const std::size_t at = info.find("Window id: ");
  // The id is the text after "Window id: " up to the next space, or empty when xwininfo found no
  // such line.
  const std::string id = at == std::string::npos ? "" : info.substr(at + 11, info.find(' ', at + 11) - at - 11);
  RunCommand("xdotool windowfocus --sync " + id + " key Return");
  const bool dismissed = WaitFor([&] { return returned.load(); }, std::chrono::milliseconds(5000));
  EXPECT_TRUE(dismissed);
  // If Return did not close the box, its window is killed so that join does not wait forever.
  if (!dismissed && !id.empty()) {
    RunCommand("xdotool windowkill " + id);
  }
  shower.join();
}

TEST(SdlMessageBox, WithoutADisplayTheMessageGoesToStandardError) {
  ScopedEnv noX("DISPLAY", nullptr);
  ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
  SdlBackend backend;
  const auto start = std::chrono::steady_clock::now();
  ::testing::internal::CaptureStderr();
  backend.ShowMessageBox("Oops!", "Sound could not be initialized, quitting!");
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find("Oops!: Sound could not be initialized, quitting!\n"), std::string::npos)
      << written;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace invitro::testing
