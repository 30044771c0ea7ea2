/*
 * Retries the screen rebuild for a lost display, reading window messages between tries, and keeps
 * any close request until NextWindowEvent takes it.
 */
#include "platform/display_loss.h"

#include "platform/types.h"

namespace invitro {

bool DisplayLoss::WaitForScreen(Machine& machine) {
  while (!closeRequested_) {
    if (machine.RebuildScreen()) return true;
    while (const int code = machine.ReadWindowMessage()) {
      if (code == WindowCloseEvent) closeRequested_ = true;
    }
    if (!closeRequested_) machine.Sleep(RetryMilliseconds);
  }
  return false;
}

bool DisplayLoss::TakeCloseRequest() {
  const bool requested = closeRequested_;
  // Cleared so each close request is reported only once.
  closeRequested_ = false;
  return requested;
}

}  // namespace invitro
