#!/usr/bin/env python3
"""The Windows build as a user gets it: the zip unpacked into an empty folder,
invitro.exe run by wine on Xvfb with nothing beside it.  The window opens
centred at 640 x 480, the splash shows, held Escape ends it with status 0;
with no sound output the "Oops!" box shows and Return dismisses it.  On a
1366 x 768 screen F11 makes the window cover it, the splash filling its
height where the placement's table of cases puts it, and Escape ends it
from there with status 0.

usage: wine_window_test.py ZIP INFORMATION-FILE   (the information file's
name, which the zip holds beside the program; WINEPREFIX and WINEDEBUG as
the caller set them; scripts/test-windows prepares both)."""
import os
import re
import subprocess
import sys
import tempfile
import zipfile

from placement_table import placement
from x_screen import (SCREEN_H, SCREEN_W, check, failures, finish, mean_colour, run, splash_shows, start_xvfb,
                      wait_for)


def viewable_windows(env):
    """(id, x, y, width, height, name, class) of every viewable window on the
    screen."""
    tree = run("xwininfo", "-root", "-tree", env=env).stdout
    found = []
    for m in re.finditer(r"^\s+(0x[0-9a-f]+) (.*?): \((.*?)\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)",
                         tree, re.M):
        wid, name, wm_class, w, h, x, y = m.groups()
        info = run("xwininfo", "-id", wid, env=env).stdout
        if "IsViewable" in info:
            found.append((wid, int(x), int(y), int(w), int(h), name, wm_class))
    return found


def program_windows(env):
    """The viewable windows of invitro.exe that wine names after it, the
    program's top-level windows.  The drawing surface inside the intro's
    window is an X window of its own, as large and nameless, and takes no
    keys: focused in its place, it would leave the intro deaf."""
    return [w for w in viewable_windows(env) if '"invitro.exe"' in w[6]]


def intro_window(env):
    return next((w for w in program_windows(env) if w[3:5] == (640, 480)), None)


def box_window(env, title):
    for window in viewable_windows(env):
        if f'"{title}"' in window[5]:
            return window
    return None


def start_intro(folder, env, log):
    # Never a pipe for wine: its helpers inherit the pipes they are given and
    # keep them open long after the program ended.
    exe = os.path.join(folder, "invitro.exe")
    return subprocess.Popen(["wine", exe], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                            stdout=log, stderr=log)


def started_intro(folder, env, log, what):
    """Starts the intro and checks that its window appears; the process and
    the window, or (None, None) when it did not (the intro is then ended)."""
    proc = start_intro(folder, env, log)
    window = wait_for(lambda: intro_window(env), 60)
    check(window is not None, what)
    if window is None:
        proc.kill()
        proc.wait()
        return None, None
    return proc, window


def scenario_window_splash_and_escape(folder, env, log):
    proc, window = started_intro(folder, env, log, "the intro window appears")
    if proc is None:
        return
    wid, x, y, w, h = window[:5]
    check((x, y) == ((SCREEN_W - 640) // 2, (SCREEN_H - 480) // 2),
          f"the 640 x 480 window is centred (at {x}, {y})")
    seen = wait_for(lambda: splash_shows(env, x, y), 60)
    check(seen is not None, f"the splash picture shows (mean {seen})")
    # Held until the intro has ended: it reads the keys once a frame.
    run("xdotool", "windowfocus", "--sync", wid, env=env)
    run("xdotool", "keydown", "Escape", env=env)
    status = finish(proc, 60)
    run("xdotool", "keyup", "Escape", env=env)
    check(status == 0, f"Escape ends the intro with status 0 (got {status})")


def scenario_fullscreen(folder, env, log, screen_w, screen_h):
    proc, window = started_intro(folder, env, log, "fullscreen: the intro window appears")
    if proc is None:
        return
    wid, x, y = window[:3]
    check(wait_for(lambda: splash_shows(env, x, y), 60) is not None, "fullscreen: the splash shows")
    run("xdotool", "windowfocus", "--sync", wid, env=env)
    run("xdotool", "key", "F11", env=env)

    def covering():
        return next((w for w in program_windows(env) if w[1:5] == (0, 0, screen_w, screen_h)), None)
    cover = wait_for(covering, 60)
    check(cover is not None, f"F11 makes the window cover the {screen_w} x {screen_h} screen")
    if cover is None:
        print(f"     the windows then: {viewable_windows(env)}; the focus: "
              f"{run('xdotool', 'getwindowfocus', env=env).stdout.strip()} (the intro's: {wid})")
    placed = placement(screen_w, screen_h)

    def filled():
        # The splash reaches the rectangle's left and right edges,
        # and the margin beside it is black.
        whole = (placed.x, placed.y, placed.w, placed.h)
        edges = (splash_shows(env, placed.x, placed.y, 16, placed.h, whole),
                 splash_shows(env, placed.x + placed.w - 16, placed.y, 16, placed.h, whole))
        margin = placed.x == 0 or mean_colour(env, 0, 0, placed.x, screen_h) == (0, 0, 0)
        return edges if None not in edges and margin else None
    seen = wait_for(filled, 60)
    check(seen is not None, f"the splash fills {placed.w} x {placed.h} at ({placed.x}, {placed.y}), "
                            f"black beside it (edges' means {seen})")
    run("xdotool", "windowfocus", "--sync", (cover or window)[0], env=env)
    run("xdotool", "keydown", "Escape", env=env)
    status = finish(proc, 60)
    run("xdotool", "keyup", "Escape", env=env)
    check(status == 0, f"Escape from fullscreen ends the intro with status 0 (got {status})")


def scenario_no_sound(folder, env, log):
    env = dict(env, SDL_AUDIODRIVER="no-such-driver")
    proc = start_intro(folder, env, log)
    box = wait_for(lambda: box_window(env, "Oops!"), 60)
    check(box is not None, "without sound the 'Oops!' box appears")
    check(intro_window(env) is None, "no intro window opens")
    if box is not None:
        run("xdotool", "windowfocus", "--sync", box[0], env=env)
        run("xdotool", "key", "Return", env=env)
    status = finish(proc, 60)
    check(status == 0, f"Return dismisses the box and the program ends with status 0 (got {status})")


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if len(sys.argv) == 2 and sys.argv[1] in ("-h", "--help") else 2
    information = sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        with zipfile.ZipFile(sys.argv[1]) as archive:
            archive.extractall(folder)
        check(sorted(os.listdir(folder)) == sorted([information, "invitro.exe"]),
              f"the zip holds invitro.exe and {information} (got {sorted(os.listdir(folder))})")
        xvfb, name = start_xvfb(161)
        # The intro's stages in wine's output, which a failure prints.
        env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy", WINEDEBUG="-all",
                   INVITRO_LOG_STAGES="1")
        env.pop("SDL_VIDEODRIVER", None)
        log_path = os.path.join(folder, "wine.log")
        try:
            with open(log_path, "w") as log:
                scenario_window_splash_and_escape(folder, env, log)
                scenario_no_sound(folder, env, log)
        finally:
            xvfb.terminate()
            xvfb.wait()
        # wine's desktop lives as long as its server, on the display it
        # started on: a new display needs a new server.
        subprocess.run(["wineserver", "-k"], env=env, check=False)
        subprocess.run(["wineserver", "-w"], env=env, check=False)
        xvfb, name = start_xvfb(161, 1366, 768)
        try:
            with open(log_path, "a") as log:
                scenario_fullscreen(folder, dict(env, DISPLAY=name), log, 1366, 768)
        finally:
            xvfb.terminate()
            xvfb.wait()
        if failures:
            with open(log_path) as log:
                sys.stdout.write("wine's output:\n" + log.read())
    print(f"{len(failures)} failed" if failures else "all wine checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
