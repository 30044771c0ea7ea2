#!/usr/bin/env python3
"""The real intro under Xvfb, checked as a viewer would: the window's shape
and place, the splash on screen, the main screen, Escape, a polite close, and
the box shown when there is no sound output.

Every step waits for what it needs (a window, a picture on screen, the
program's end) within a generous limit, never for a fixed time: on a loaded
machine the intro runs slower than 60 frames per second."""
import os
import re
import subprocess
import sys
import tempfile


from x_screen import SCREEN_H, SCREEN_W, check, failures, finish, run, splash_shows, start_xvfb, wait_for
from real_window import (EXIT_LIMIT, PICTURE_LIMIT, WINDOW_LIMIT, close_politely, geometry,
                         hold_until_exit, intro_window, main_screen_on_screen)

INVITRO = os.path.abspath(sys.argv[1])


# The start's stages as INVITRO_LOG_STAGES tells them (real_window sets it),
# in their order; the splash presents 254 + 127 frames before it ends.
STAGES = ["the sound output is open", "the songs are loaded", "the video is up", "the window is open",
          "the screen is open", "the pictures are loaded", "the first frame is presented",
          "the splash has faded in", "the splash has faded out", "the splash ends"]
SPLASH_FRAMES = 381


def start_intro(env):
    # Standard error in a file, which a failed check's report reads too.
    errors = tempfile.TemporaryFile("w+")
    proc = subprocess.Popen([INVITRO], env=env, stdout=subprocess.DEVNULL, stderr=errors)
    proc.errors = errors
    return proc


def told_stages(proc):
    """The stages told so far, each with the frames presented by then."""
    proc.errors.seek(0)
    return re.findall(r"^invitro: [\d.]+ ms, (\d+) presented: ([^:\n]+)", proc.errors.read(), re.M)


def scenario_window_splash_and_escape(env):
    proc = start_intro(env)
    wid = wait_for(lambda: intro_window(env, proc.pid), WINDOW_LIMIT)
    check(wid is not None, "the intro window appears")
    if wid is None:
        proc.kill()
        return
    x, y, w, h = wait_for(lambda: geometry(env, wid), WINDOW_LIMIT) or (0, 0, 0, 0)
    check((w, h) == (640, 480), f"the window is 640 x 480 (got {w} x {h})")
    check((x, y) == ((SCREEN_W - 640) // 2, (SCREEN_H - 480) // 2),
          f"the window is centred (got {x}, {y})")
    # Bare Xvfb runs no window manager, so no frame is drawn for anyone; what
    # shows is the window's own border, and the client area filling it exactly.
    border = re.search(r"Border width:\s+(\d+)", run("xwininfo", "-id", wid, env=env).stdout)
    check(border is not None and border.group(1) == "0", "the window has no border")
    seen = wait_for(lambda: splash_shows(env, x, y), PICTURE_LIMIT)
    check(seen is not None, f"the splash picture shows (mean {seen})")
    shown = wait_for(lambda: main_screen_on_screen(env, x, y), PICTURE_LIMIT)
    check(shown is not None, "after the splash the main screen shows its bottom band")
    check(proc.poll() is None, "the intro is still running on the main screen")
    told = told_stages(proc)
    names = [name for _, name in told if name in STAGES]
    check(names == STAGES, f"the intro tells its start's stages in order (told {names})")
    ends = [int(n) for n, name in told if name == "the splash ends"]
    check(ends == [SPLASH_FRAMES], f"the splash ends after {SPLASH_FRAMES} frames presented (told {ends})")
    status = hold_until_exit(env, proc, "Escape")
    check(status == 0, f"Escape ends the intro with status 0 (got {status})")


def scenario_polite_close(env):
    proc = start_intro(env)
    wid = wait_for(lambda: intro_window(env, proc.pid), WINDOW_LIMIT)
    check(wid is not None, "the intro window appears again")
    if wid is None:
        proc.kill()
        return
    x, y, _, _ = wait_for(lambda: geometry(env, wid), WINDOW_LIMIT) or (0, 0, 0, 0)
    # Once the splash shows, the intro is reading its window's events.
    check(wait_for(lambda: splash_shows(env, x, y), PICTURE_LIMIT) is not None,
          "the splash shows again")
    close_politely(env, wid)
    status = finish(proc, EXIT_LIMIT)
    check(status == 0, f"a close request ends the intro with status 0 (got {status})")


def scenario_no_sound(env):
    env = dict(env, SDL_AUDIODRIVER="no-such-driver")
    proc = start_intro(env)
    box = wait_for(lambda: re.search(r"(0x[0-9a-f]+)",
                                     run("xwininfo", "-name", "Oops!", env=env).stdout), WINDOW_LIMIT)
    check(box is not None, "without sound the 'Oops!' box appears")
    check(intro_window(env, proc.pid) is None, "no intro window opens")
    if box is not None:
        wid = box.group(1)

        # Return on the focused box, again until the program has ended: the
        # box may not take keys yet when it first shows.
        def press_return():
            if proc.poll() is not None:
                return True
            run("xdotool", "windowfocus", wid, env=env)
            run("xdotool", "key", "Return", env=env)
            return proc.poll() is not None

        wait_for(press_return, EXIT_LIMIT)
    status = finish(proc, EXIT_LIMIT)
    check(status == 0, f"dismissing the box ends the program with status 0 (got {status})")


def main():
    xvfb, name = start_xvfb(91)
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    try:
        scenario_window_splash_and_escape(env)
        scenario_polite_close(env)
        scenario_no_sound(env)
    finally:
        xvfb.terminate()
        xvfb.wait()
    print(f"{len(failures)} failed" if failures else "all end-to-end checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
