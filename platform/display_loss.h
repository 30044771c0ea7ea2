// A display that went away (a monitor unplugged, a driver reset) is waited
// for inside the present: the present returns only once the screen is
// rebuilt, so the show does not run on unseen and come back further along.
// Window messages are read meanwhile; a close request ends the wait and is
// kept for the next NextWindowEvent, the only place that acts on it.  Each
// backend drives the wait with its own Machine.
#pragma once

namespace invitro {

class DisplayLoss {
 public:
  // What a backend does for the wait.
  class Machine {
   public:
    // One attempt to rebuild the screen; true when it is back.
    virtual bool RebuildScreen() = 0;
    // Reads one pending window message and returns its code (NoWindowEvent
    // when none is pending).  Nothing is shown while the screen is gone.
    virtual int ReadWindowMessage() = 0;
    virtual void Sleep(int milliseconds) = 0;

   protected:
    ~Machine() = default;
  };

  // Between two rebuild attempts; also the longest a close request waits.
  static constexpr int RetryMilliseconds = 100;

  // Called by a present that found the screen gone.  True once the screen
  // is rebuilt; false when a close request came first (or was still
  // pending), and nothing is to be shown.
  bool WaitForScreen(Machine& machine);
  // True once for a close request read during a wait.
  bool TakeCloseRequest();

 private:
  bool closeRequested_ = false;
};

}  // namespace invitro
