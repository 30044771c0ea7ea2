// The scripted machine the other tests stand on: its clock, its keys, its
// window events and its recorded output must be exactly what the scripts say.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless_backend.h"
#include "platform/types.h"

namespace invitro {
namespace {

// A backend as the intro has it once the window and screen are open.
struct OpenMachine {
  // Each OpenMachine has its own backend, so a case starts from a fresh clock, key schedule and
  // event queue.
  HeadlessBackend backend;
  // The four devices are opened in the order the lifecycle test expects to see in the call log.
  OpenMachine() {
    backend.InitVideo();
    backend.InitKeyboard();
    backend.OpenWindow(640, 480);
    backend.OpenScreen(640, 480);
  }
  // Each Present counts one frame and advances the clock by one frame period at the current rate.
  void PresentFrames(int count, Colour colour = 0) {
    std::vector<Colour> pixels(640 * 480, colour);
    for (int i = 0; i < count; ++i) {
      backend.Present(pixels);
    }
  }
};

// frames are presented at frameRate, then Pause(pause) and AdvanceClock(advance) run; expected is
// the total in milliseconds.
struct ClockCase {
  int frameRate;
  int frames;
  int pause;
  std::int64_t advance;
  std::int64_t expected;
};

TEST(HeadlessClock, ReadsTheExactFloorOfPresentedTimePlusPausesAndAdvances) {
  // The clock floors the total time, not each frame: 3 frames at 60 fps give 3000/60 = 50, not 3 ×
  // 16 = 48. 145 frames at 144 fps give 145000/144 = 1006.9, floored to 1006, and 241 frames plus
  // a 1000 ms pause give 4016 + 1000 = 5016.
  const ClockCase cases[] = {
      {60, 0, 0, 0, 0},         {60, 1, 0, 0, 16},        {60, 2, 0, 0, 33},
      {60, 3, 0, 0, 50},        {60, 240, 0, 0, 4000},    {60, 241, 0, 0, 4016},
      {60, 239, 0, 0, 3983},    {50, 3, 0, 0, 60},        {120, 1, 0, 0, 8},
      {60, 241, 1000, 0, 5016}, {60, 1, 1000, 7, 1023},   {144, 145, 0, 0, 1006},
  };
  for (const ClockCase& c : cases) {
    OpenMachine m;
    m.backend.SetFrameRate(c.frameRate);
    // Milliseconds is checked as a difference from this reading, the way a 32-bit tick count is
    // used.
    const std::uint32_t start = m.backend.Milliseconds();
    m.PresentFrames(c.frames);
    if (c.pause != 0) {
      m.backend.Pause(c.pause);
    }
    m.backend.AdvanceClock(c.advance);
    SCOPED_TRACE(testing::Message() << c.frameRate << " fps, " << c.frames << " frames");
    EXPECT_EQ(m.backend.ElapsedMilliseconds(), c.expected);
    EXPECT_EQ(m.backend.Milliseconds() - start, static_cast<std::uint32_t>(c.expected));
    // Only Pause counts as paused time; the case with a 7 ms advance still expects exactly 1000.
    EXPECT_EQ(m.backend.PausedMilliseconds(), c.pause);
  }
}

TEST(HeadlessClock, MillisecondsWrapAt32BitsWhileDifferencesStayRight) {
  OpenMachine m;
  // Puts the 32-bit count 10 ms short of wrapping. One frame at the default rate adds 16 ms, so
  // the count reads 6, and the unsigned difference 6 - 0xFFFFFFF6 still comes to 16.
  m.backend.AdvanceClock((std::int64_t{1} << 32) - 10);
  const std::uint32_t before = m.backend.Milliseconds();
  EXPECT_EQ(before, 0xFFFFFFF6u);
  m.PresentFrames(1);
  EXPECT_EQ(m.backend.Milliseconds(), 6u);
  EXPECT_EQ(m.backend.Milliseconds() - before, 16u);
  // The elapsed total is 64-bit and goes on past 2^32 without wrapping.
  EXPECT_EQ(m.backend.ElapsedMilliseconds(), (std::int64_t{1} << 32) + 6);
}

// Reads the keys for the frame about to be built, then presents it.
std::vector<bool> HeldPerFrame(OpenMachine& m, int keyCode, int frames) {
  std::vector<bool> held;
  // Frame numbers start at 1. Keys are read before each Present, so the read for frame n comes
  // after n - 1 frames have been presented.
  for (int frame = 1; frame <= frames; ++frame) {
    KeySnapshot keys{};
    EXPECT_TRUE(m.backend.ReadKeys(keys));
    held.push_back(keys[keyCode]);
    m.PresentFrames(1);
  }
  return held;
}

TEST(HeadlessKeys, HeldOnlyWhileTheirFramesAreBuilt) {
  OpenMachine m;
  m.backend.HoldKeyDuringFrames(key::Z, 3, 5);
  m.backend.HoldKeyDuringFrames(key::Z, 8, 8);
  m.backend.HoldKeyDuringFrames(key::Escape, 1, 1);
  // Index 0 is frame 1: Z is held for frames 3 to 5 and for frame 8, both ends inclusive.
  const std::vector<bool> z = {false, false, true, true, true, false, false, true, false};
  EXPECT_EQ(HeldPerFrame(m, key::Z, 9), z);

  // Escape is checked on a second machine; the first also holds Escape in frame 1, but that run
  // reads only Z.
  OpenMachine again;
  again.backend.HoldKeyDuringFrames(key::Escape, 1, 1);
  const std::vector<bool> escape = {true, false, false};
  EXPECT_EQ(HeldPerFrame(again, key::Escape, 3), escape);
}

TEST(HeadlessKeys, ReadingTwiceInOneFrameSeesTheSameKeys) {
  OpenMachine m;
  m.backend.HoldKeyDuringFrames(key::Return, 2, 2);
  // After one Present the frame being built is frame 2, the only frame in which Return is held.
  m.PresentFrames(1);
  KeySnapshot first{}, second{};
  ASSERT_TRUE(m.backend.ReadKeys(first));
  // A read does not consume the keys: a second read in the same frame gives the same snapshot.
  ASSERT_TRUE(m.backend.ReadKeys(second));
  EXPECT_TRUE(first[key::Return]);
  EXPECT_EQ(first, second);
}

TEST(HeadlessKeys, DirectlyHeldKeysLastUntilReleased) {
  OpenMachine m;
  m.backend.HoldKey(key::P);
  m.backend.HoldKey(key::K);
  // HoldKey with false releases the key, so K reads as up.
  m.backend.HoldKey(key::K, false);
  EXPECT_EQ(HeldPerFrame(m, key::P, 3), std::vector<bool>(3, true));
  KeySnapshot keys{};
  m.backend.ReadKeys(keys);
  EXPECT_FALSE(keys[key::K]);
  m.backend.HoldKeyDuringFrames(key::Y, 1, 100);
  // ReleaseAllKeys also drops frame ranges that are still scheduled, such as Y for frames 1 to
  // 100.
  m.backend.ReleaseAllKeys();
  m.backend.ReadKeys(keys);
  EXPECT_EQ(keys, KeySnapshot{});
}

TEST(HeadlessKeys, UnfocusedOrUnpreparedKeyboardReadsFalseWithEveryKeyUp) {
  struct Case {
    const char* name;
    bool focused, initKeyboard, openWindow, closeKeyboard;
  };
  const Case cases[] = {
      {"focused", true, true, true, false},
      {"unfocused", false, true, true, false},
      {"keyboard never prepared", true, false, true, false},
      {"no window", true, true, false, false},
      {"keyboard closed", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessBackend backend;
    backend.InitVideo();
    if (c.initKeyboard) backend.InitKeyboard();
    if (c.openWindow) backend.OpenWindow(640, 480);
    if (c.closeKeyboard) backend.CloseKeyboard();
    backend.SetFocused(c.focused);
    backend.HoldKey(key::Escape);
    backend.HoldKeyDuringFrames(key::Z, 1, 1);
    KeySnapshot keys{};
    // Any read, failed or not, must clear the whole snapshot rather than leave old entries
    // standing.
    keys[key::Return] = true;  // stale content must not survive a failed read
    // A read succeeds only with focus, a prepared and unclosed keyboard, and an open window.
    const bool expectRead = c.focused && c.initKeyboard && c.openWindow && !c.closeKeyboard;
    EXPECT_EQ(backend.ReadKeys(keys), expectRead);
    EXPECT_EQ(keys[key::Escape], expectRead);
    EXPECT_EQ(keys[key::Z], expectRead);
    EXPECT_FALSE(keys[key::Return]);
  }
}

TEST(HeadlessKeys, RegainingFocusShowsTheHeldKeysAgain) {
  OpenMachine m;
  m.backend.HoldKey(key::Escape);
  // Losing focus hides held keys without releasing them.
  m.backend.SetFocused(false);
  KeySnapshot keys{};
  EXPECT_FALSE(m.backend.ReadKeys(keys));
  EXPECT_FALSE(keys[key::Escape]);
  m.backend.SetFocused(true);
  EXPECT_TRUE(m.backend.ReadKeys(keys));
  EXPECT_TRUE(keys[key::Escape]);
}

TEST(HeadlessWindowEvents, CloseArrivesAfterItsFrameOnceAndBehindEarlierEvents) {
  OpenMachine m;
  const std::vector<Colour> buffer(640 * 480, 0);
  // The close is due once frame 3 has been presented; it is delivered once and never again.
  m.backend.CloseAfterFrame(3);
  for (int presented = 0; presented < 3; ++presented) {
    // NextWindowEvent takes the buffer that a repaint event would show.
    EXPECT_EQ(m.backend.NextWindowEvent(buffer), NoWindowEvent) << "after " << presented;
    m.PresentFrames(1);
  }
  EXPECT_EQ(m.backend.NextWindowEvent(buffer), WindowCloseEvent);
  EXPECT_EQ(m.backend.NextWindowEvent(buffer), NoWindowEvent);
  m.PresentFrames(1);
  EXPECT_EQ(m.backend.NextWindowEvent(buffer), NoWindowEvent);

  OpenMachine ordered;
  ordered.backend.CloseAfterFrame(1);
  ordered.backend.QueueWindowEvent(WindowOtherEvent);
  // The close enters the queue when frame 1 is presented: behind the event queued before it and
  // ahead of the repaint queued after.
  ordered.PresentFrames(1);
  ordered.backend.QueueWindowEvent(WindowRepaintEvent);
  EXPECT_EQ(ordered.backend.NextWindowEvent(buffer), WindowOtherEvent);
  EXPECT_EQ(ordered.backend.NextWindowEvent(buffer), WindowCloseEvent);
  EXPECT_EQ(ordered.backend.NextWindowEvent(buffer), WindowRepaintEvent);
  EXPECT_EQ(ordered.backend.NextWindowEvent(buffer), NoWindowEvent);
}

TEST(HeadlessWindowEvents, CloseForAFrameAlreadyPresentedIsQueuedAtOnce) {
  OpenMachine m;
  const std::vector<Colour> buffer(640 * 480, 0);
  m.PresentFrames(5);
  // Five frames are already presented, so a close due after frame 2 is queued at once.
  m.backend.CloseAfterFrame(2);
  EXPECT_EQ(m.backend.NextWindowEvent(buffer), WindowCloseEvent);
  EXPECT_EQ(m.backend.NextWindowEvent(buffer), NoWindowEvent);

  HeadlessBackend fresh;
  // Frame 0 is already reached on a backend that has presented nothing, so this close is also
  // immediate.
  fresh.CloseAfterFrame(0);
  EXPECT_EQ(fresh.NextWindowEvent(buffer), WindowCloseEvent);
}

TEST(HeadlessWindowEvents, RepaintShowsTheGivenBufferWithoutCountingAFrame) {
  OpenMachine m;
  m.PresentFrames(2, RgbColour(1, 2, 3));
  const std::vector<Colour> repaint(640 * 480, RgbColour(200, 0, 9));
  m.backend.QueueWindowEvent(WindowRepaintEvent);
  EXPECT_EQ(m.backend.NextWindowEvent(repaint), WindowRepaintEvent);
  EXPECT_EQ(m.backend.LastFrame(), repaint);
  EXPECT_EQ(m.backend.Repaints(), 1);
  EXPECT_EQ(m.backend.PresentedFrames(), 2);
  // 2 frames at 60 fps give 33 ms; the repaint adds neither time nor a frame.
  EXPECT_EQ(m.backend.ElapsedMilliseconds(), 33);
}

TEST(HeadlessFrames, KeptAndSunkWithTheirFrameNumbers) {
  OpenMachine m;
  m.backend.KeepFrames(true);
  std::vector<int> sunkNumbers;
  std::vector<Colour> sunkFirstPixels;
  // The sink receives each frame's number, counted from 1, together with its pixels.
  m.backend.SetFrameSink([&](int frame, std::span<const Colour> pixels) {
    sunkNumbers.push_back(frame);
    sunkFirstPixels.push_back(pixels[0]);
  });
  for (int i = 1; i <= 3; ++i) {
    std::vector<Colour> pixels(640 * 480, static_cast<Colour>(i));
    // The last pixel is marked too, so the checks show each frame was kept whole and not just its
    // first pixel.
    pixels[640 * 480 - 1] = static_cast<Colour>(100 + i);
    m.backend.Present(pixels);
  }
  ASSERT_EQ(m.backend.Frames().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(m.backend.Frames()[i][0], static_cast<Colour>(i + 1));
    EXPECT_EQ(m.backend.Frames()[i].back(), static_cast<Colour>(101 + i));
  }
  EXPECT_EQ(sunkNumbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(sunkFirstPixels, (std::vector<Colour>{1, 2, 3}));
  EXPECT_EQ(m.backend.LastFrame(), m.backend.Frames().back());
}

TEST(HeadlessFrames, NotKeptUnlessAskedAndNotShownWithoutAScreen) {
  OpenMachine m;
  m.PresentFrames(2, 7);
  EXPECT_TRUE(m.backend.Frames().empty());
  // Without KeepFrames no frames are stored, but LastFrame still holds the most recent one.
  EXPECT_EQ(m.backend.LastFrame(), std::vector<Colour>(640 * 480, 7));

  HeadlessBackend noScreen;
  int sunk = 0;
  noScreen.KeepFrames(true);
  noScreen.SetFrameSink([&](int, std::span<const Colour>) { ++sunk; });
  const std::vector<Colour> pixels(640 * 480, 5);
  // Without a screen, Present still counts the frame and advances the clock, but it keeps, shows
  // and sinks nothing.
  noScreen.Present(pixels);
  EXPECT_EQ(noScreen.PresentedFrames(), 1);
  EXPECT_EQ(noScreen.ElapsedMilliseconds(), 16);
  EXPECT_TRUE(noScreen.Frames().empty());
  EXPECT_TRUE(noScreen.LastFrame().empty());
  EXPECT_EQ(sunk, 0);
}

TEST(HeadlessMessages, BoxesRecordedInOrderAndLogged) {
  HeadlessBackend backend;
  backend.ShowMessageBox("Oops!", "Sound could not be initialized, quitting!");
  backend.Pause(1000);
  backend.ShowMessageBox("Second", "");
  ASSERT_EQ(backend.MessageBoxes().size(), 2u);
  EXPECT_EQ(backend.MessageBoxes()[0].title, "Oops!");
  EXPECT_EQ(backend.MessageBoxes()[0].text, "Sound could not be initialized, quitting!");
  EXPECT_EQ(backend.MessageBoxes()[1].title, "Second");
  EXPECT_EQ(backend.MessageBoxes()[1].text, "");
  // The call log records Pause as well, in the order the calls were made.
  EXPECT_EQ(backend.Calls(), (std::vector<std::string>{"ShowMessageBox", "Pause", "ShowMessageBox"}));
}

TEST(HeadlessFailures, EachDeviceFailsOnRequestAndLaterStepsCannotStandOnIt) {
  struct Case {
    const char* name;
    void (*arrange)(HeadlessBackend&);
    // Expected results of the four opening steps once arrange has set up its failures.
    bool video, keyboard, window, screen;
  };
  // A failed video also fails the window and the screen, and a failed window also fails the
  // screen. The keyboard stands on its own.
  const Case cases[] = {
      {"nothing fails", [](HeadlessBackend&) {}, true, true, true, true},
      {"video", [](HeadlessBackend& b) { b.FailVideo(); }, false, true, false, false},
      {"keyboard", [](HeadlessBackend& b) { b.FailKeyboard(); }, true, false, true, true},
      {"window", [](HeadlessBackend& b) { b.FailWindow(); }, true, true, false, false},
      {"screen", [](HeadlessBackend& b) { b.FailScreen(); }, true, true, true, false},
      {"video failed then allowed",
       [](HeadlessBackend& b) {
         b.FailVideo();
         b.FailVideo(false);
       },
       true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessBackend backend;
    c.arrange(backend);
    EXPECT_EQ(backend.InitVideo(), c.video);
    EXPECT_EQ(backend.InitKeyboard(), c.keyboard);
    EXPECT_EQ(backend.OpenWindow(640, 480), c.window);
    EXPECT_EQ(backend.WindowOpen(), c.window);
    EXPECT_EQ(backend.OpenScreen(640, 480), c.screen);
    EXPECT_EQ(backend.ScreenOpen(), c.screen);
    // Each step is still attempted and logged after an earlier failure.
    EXPECT_EQ(backend.Calls(),
              (std::vector<std::string>{"InitVideo", "InitKeyboard", "OpenWindow", "OpenScreen"}));
  }
}

TEST(HeadlessFailures, DrawingFailsOnlyOnTheChosenTargets) {
  HeadlessBackend backend;
  backend.FailDrawing(SpriteTarget(11));
  backend.FailDrawing(ImageTarget(1));
  // Failing a target twice is undone by a single clear.
  backend.FailDrawing(ImageTarget(1));  // twice is still once
  EXPECT_FALSE(backend.CanDraw(SpriteTarget(11)));
  EXPECT_FALSE(backend.CanDraw(ImageTarget(1)));
  // Targets differ by kind as well as number: ImageTarget(11) still draws while SpriteTarget(11)
  // fails.
  EXPECT_TRUE(backend.CanDraw(ImageTarget(11)));
  EXPECT_TRUE(backend.CanDraw(SpriteTarget(1)));
  EXPECT_TRUE(backend.CanDraw(ScreenTarget()));
  backend.FailDrawing(ImageTarget(1), false);
  EXPECT_TRUE(backend.CanDraw(ImageTarget(1)));
  EXPECT_FALSE(backend.CanDraw(SpriteTarget(11)));
  backend.FailDrawing(ScreenTarget());
  EXPECT_FALSE(backend.CanDraw(ScreenTarget()));
}

TEST(HeadlessLifecycle, ClosingLogsInOrderAndTakesTheScreenWithTheWindow) {
  OpenMachine m;
  m.backend.CloseKeyboard();
  EXPECT_FALSE(m.backend.KeyboardOpen());
  // Closing the window also closes the screen; the CloseScreen that follows is still logged.
  m.backend.CloseWindow();
  EXPECT_FALSE(m.backend.WindowOpen());
  EXPECT_FALSE(m.backend.ScreenOpen());
  m.backend.CloseScreen();
  EXPECT_EQ(m.backend.Calls(),
            (std::vector<std::string>{"InitVideo", "InitKeyboard", "OpenWindow", "OpenScreen",
                                      "CloseKeyboard", "CloseWindow", "CloseScreen"}));
  // The seed given to the constructor is reported back unchanged.
  EXPECT_EQ(HeadlessBackend(42).RandomSeed(), 42u);
}

}  // namespace
}  // namespace invitro
