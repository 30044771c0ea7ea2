// Start-up, the splash and the frame loop, driven whole on the headless
// backend: every way in and out, and the frame numbers the viewer sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "facts/shared_facts.h"
#include "intro/startup.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "platform/virtual_sound_device.h"

namespace invitro {
namespace {

struct IntroRun {
  HeadlessBackend backend{7};
  VirtualSoundDevice sound;
  std::unique_ptr<Intro> intro = std::make_unique<Intro>();
  int status = -1;

  void Start() {
    PlatformLayer platform(backend, sound);
    status = StartUp(*intro, platform);
  }
  std::size_t CallIndex(const std::string& name) const {
    const auto& calls = backend.Calls();
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), name) - calls.begin());
  }
  bool Called(const std::string& name) const { return CallIndex(name) < backend.Calls().size(); }
};

struct FailureCase {
  const char* name;
  void (*arrange)(IntroRun&);
  const char* text;
  bool pausedFirst;  // the box comes only after the songs and the one-second pause
};

class StartUpFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartUpFailure, ShowsItsBoxOpensNoWindowAndExitsZero) {
  IntroRun run;
  GetParam().arrange(run);
  run.Start();
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(run.backend.MessageBoxes()[0].title, "Oops!");
  EXPECT_EQ(run.backend.MessageBoxes()[0].text, GetParam().text);
  EXPECT_EQ(run.backend.PresentedFrames(), 0);
  EXPECT_FALSE(run.backend.WindowOpen());
  EXPECT_FALSE(run.sound.IsOpen());
  EXPECT_EQ(run.backend.PausedMilliseconds(), GetParam().pausedFirst ? 1000 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, StartUpFailure,
    ::testing::Values(
        FailureCase{"Sound", [](IntroRun& r) { r.sound.FailOpen(); },
                    "Sound could not be initialized, quitting!", false},
        FailureCase{"Video", [](IntroRun& r) { r.backend.FailVideo(); },
                    "Video could not be initialized, quitting!", true},
        FailureCase{"Keyboard", [](IntroRun& r) { r.backend.FailKeyboard(); },
                    "Keyboard could not be initialized, quitting!", true},
        FailureCase{"Window", [](IntroRun& r) { r.backend.FailWindow(); },
                    "The window could not be opened, quitting!", true},
        FailureCase{"Screen", [](IntroRun& r) { r.backend.FailScreen(); },
                    "The screen could not be opened, quitting!", true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(StartUp, PreparesTheDevicesInOrderAndClosesInReverse) {
  IntroRun run;
  run.backend.HoldKeyDuringFrames(key::Escape, FirstLoopFrame, FirstLoopFrame);
  run.Start();
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> expected = {"InitVideo",   "InitKeyboard", "OpenWindow", "OpenScreen",
                                       "CloseKeyboard", "CloseScreen", "CloseWindow"};
  std::vector<std::size_t> positions;
  for (const auto& name : expected) {
    ASSERT_TRUE(run.Called(name)) << name;
    positions.push_back(run.CallIndex(name));
  }
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  // The songs were loaded and the one-second pauses taken: one before the
  // screen, one after the splash.
  EXPECT_EQ(run.backend.PausedMilliseconds(), 2000);
}

TEST(StartUp, EscapeCountsOnlyAtTheEndOfAFrameLoopFrame) {
  // Held through the whole splash and the first loop frame: that frame is
  // drawn and presented, then the loop ends.
  IntroRun run;
  run.backend.HoldKeyDuringFrames(key::Escape, 1, FirstLoopFrame);
  run.Start();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.backend.PresentedFrames(), FirstLoopFrame);
  EXPECT_TRUE(run.backend.MessageBoxes().empty());
  EXPECT_FALSE(run.backend.WindowOpen());
}

TEST(StartUp, HiddenKeysDoNothingDuringTheSplash) {
  IntroRun run;
  run.backend.HoldKeyDuringFrames(key::Z, 1, FirstLoopFrame - 1);
  run.backend.HoldKeyDuringFrames(key::Escape, FirstLoopFrame + 2, FirstLoopFrame + 2);
  run.Start();
  EXPECT_EQ(run.backend.PresentedFrames(), FirstLoopFrame + 2);
}

struct CloseCase {
  const char* name;
  int closeAfter;  // frames presented before the close request
  int presented;   // frames presented in all
};

class WindowClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(WindowClose, EndsAtTheNextEventPumpWithStatusZero) {
  IntroRun run;
  run.backend.CloseAfterFrame(GetParam().closeAfter);
  run.Start();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.backend.PresentedFrames(), GetParam().presented);
  EXPECT_FALSE(run.backend.WindowOpen());
  EXPECT_FALSE(run.sound.IsOpen());
  EXPECT_TRUE(run.backend.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stages, WindowClose,
    ::testing::Values(CloseCase{"DuringFadeIn", 10, 10}, CloseCase{"DuringFadeOut", 300, 300},
                      // no events are handled during the pause: the close
                      // takes effect at the first loop frame, before it draws
                      CloseCase{"DuringPause", FirstLoopFrame - 1, FirstLoopFrame - 1},
                      CloseCase{"DuringLoop", FirstLoopFrame + 5, FirstLoopFrame + 5}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace invitro
