#!/usr/bin/env python3
"""F11 on the real intro under Xvfb, with a window manager (openbox) and
without one (a bare X server, as when X alone drives a beamer): the window
covers the screen and shows the intro where the placement's table of cases
puts it, centred on black: at 1920 x 1080 and 3840 x 2160 at the largest
whole factor, every picture pixel an exact block; at 1366 x 768 and 1920 x
1200 filling the height.  F9 switches between the two and back; F11 again
brings back the 640 x 480 window at the centre, shown 1:1; Escape and a
close request end the intro from fullscreen with status 0.

Every wait is for something on screen or in the process, within a generous
limit: on a loaded machine the intro runs slower than 60 frames per second."""
import os
import subprocess
import sys
import tempfile
from array import array
from functools import partial

from placement_table import placement
from x_screen import check, failures, finish, run, splash_shows, start_window_manager, start_xvfb, wait_for
from real_window import (EXIT_LIMIT, PICTURE_LIMIT, WINDOW_LIMIT, BAND_COLOUR, close_politely, geometry,
                         hold_until_exit, intro_window, main_screen_on_screen, screen_bytes)

INVITRO = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else None
BAND = BAND_COLOUR[2] | BAND_COLOUR[1] << 8 | BAND_COLOUR[0] << 16  # as the screen holds it: blue first


def picture_faults(env, screen_w, screen_h, left, top, n, black_around):
    """What is wrong with the screen as the intro's main screen shown at
    factor n with its top-left corner at (left, top): black around it (when
    asked), every n x n block one colour, and the rows that edge the bands
    (100 and 390 in the band colour, 101 and 389 rainbow lines); empty when
    nothing is."""
    data = bytearray(screen_bytes(env, 0, 0, screen_w, screen_h))
    data[3::4] = bytes(len(data) // 4)  # the pad byte of a 24-bit screen
    pixels = array("I", data)

    def row(y, x0=0, x1=screen_w):
        return pixels[y * screen_w + x0:y * screen_w + x1]

    right, bottom = left + 640 * n, top + 480 * n
    faults = []
    if black_around:
        black_rows = [y for y in list(range(top)) + list(range(bottom, screen_h)) if row(y).count(0) != screen_w]
        black_sides = [y for y in range(top, bottom)
                       if row(y, 0, left).count(0) != left or row(y, right).count(0) != screen_w - right]
        if black_rows or black_sides:
            faults.append(f"not black around the picture: rows {black_rows[:3]}, sides of rows {black_sides[:3]}")
    for picture_y in range(480):
        first = row(top + picture_y * n, left, right)
        if any(row(top + picture_y * n + k, left, right) != first for k in range(1, n)) or \
                any(first[k::n] != first[0::n] for k in range(1, n)):
            faults.append(f"picture row {picture_y} is not made of {n} x {n} blocks")
            break
    for picture_y in (100, 390):
        band = row(top + picture_y * n, left, right)
        if band.count(BAND) != len(band):
            faults.append(f"picture row {picture_y} is not all band colour")
    for picture_y in (101, 389):
        line = row(top + picture_y * n, left, right)
        if line.count(BAND) or line.count(0):
            faults.append(f"picture row {picture_y} is not a rainbow line")
    return faults


def fill_faults(env, screen_w, screen_h, placed):
    """What is wrong with the screen as the intro's main screen filled into
    the placement's rectangle: black around it, and the screen rows that lie
    wholly inside a picture row that edges the bands in that row's colours
    (within 3 per channel: a fill smooths, but never mixes in a row that a
    screen row does not cover); empty when nothing is."""
    data = bytearray(screen_bytes(env, 0, 0, screen_w, screen_h))
    data[3::4] = bytes(len(data) // 4)
    pixels = array("I", data)
    left, top, right, bottom = placed.x, placed.y, placed.x + placed.w, placed.y + placed.h

    def row(y, x0=0, x1=screen_w):
        return pixels[y * screen_w + x0:y * screen_w + x1]

    def inside(picture_y):
        """The screen rows whose square lies wholly in that picture row."""
        return [top + sy for sy in range(placed.h)
                if sy * 480 // placed.h == picture_y == ((sy + 1) * 480 - 1) // placed.h]

    def near(a, b):
        return all(abs((a >> s & 255) - (b >> s & 255)) <= 3 for s in (0, 8, 16))

    faults = []
    black_rows = [y for y in list(range(top)) + list(range(bottom, screen_h)) if row(y).count(0) != screen_w]
    black_sides = [y for y in range(top, bottom)
                   if row(y, 0, left).count(0) != left or row(y, right).count(0) != screen_w - right]
    if black_rows or black_sides:
        faults.append(f"not black around the picture: rows {black_rows[:3]}, sides of rows {black_sides[:3]}")
    for picture_y in (100, 390):
        rows = inside(picture_y)
        if not rows or any(not near(p, BAND) for y in rows for p in row(y, left, right)):
            faults.append(f"the screen rows inside picture row {picture_y} ({rows}) are not all band colour")
    for picture_y in (101, 389):
        rows = inside(picture_y)
        if not rows or any(near(p, BAND) or p == 0 for y in rows for p in row(y, left, right)):
            faults.append(f"the screen rows inside picture row {picture_y} ({rows}) are not a rainbow line")
    return faults


def shows_picture(env, screen_w, screen_h, left, top, n, black_around=True):
    """Waits until the screen shows the picture so; the last faults seen."""
    last = [["nothing read"]]

    def fine():
        last[0] = picture_faults(env, screen_w, screen_h, left, top, n, black_around)
        return not last[0]
    wait_for(fine, PICTURE_LIMIT)
    return last[0]


def shows_placed(env, screen_w, screen_h, placed):
    """Waits until the screen shows the picture in the placement (from the
    table of cases); the last faults seen."""
    if placed.mode == "whole":
        return shows_picture(env, screen_w, screen_h, placed.x, placed.y, placed.factor)
    last = [["nothing read"]]

    def fine():
        last[0] = fill_faults(env, screen_w, screen_h, placed)
        return not last[0]
    wait_for(fine, PICTURE_LIMIT)
    return last[0]


def described(placed):
    size = f"{placed.factor}x" if placed.mode == "whole" else f"{placed.w} x {placed.h}"
    return f"{size} at ({placed.x}, {placed.y})"


def start_intro(env):
    """The intro, its error output kept in a file for a failure's report."""
    errors = tempfile.TemporaryFile("w+")
    proc = subprocess.Popen([INVITRO], env=env, stdout=subprocess.DEVNULL, stderr=errors)
    proc.errors = errors
    return proc


def started_intro(env, what):
    """Starts the intro and checks that its window appears; the process and
    the window, or (None, None) when it did not (the intro is then ended)."""
    proc = start_intro(env)
    wid = wait_for(lambda: intro_window(env, proc.pid), WINDOW_LIMIT)
    shown = wid is not None and wait_for(lambda: geometry(env, wid), WINDOW_LIMIT) is not None
    check(shown, what)
    if not shown:
        proc.kill()
        proc.wait()
        proc.errors.seek(0)
        print(f"  the intro ended with {proc.returncode}, saying: {proc.errors.read().strip()!r}\n"
              f"  the windows on the screen:\n{run('xwininfo', '-root', '-tree', env=env).stdout}")
        return None, None
    return proc, wid


def press(env, wid, key):
    run("xdotool", "windowfocus", "--sync", wid, env=env)
    run("xdotool", "key", key, env=env)


def press_f11(env, wid):
    press(env, wid, "F11")


def scenario_fullscreen(env, screen_w, screen_h, label, and_back=False, switch=False):
    """F11 on the main screen, the picture where the table places it; when
    switch, F9 to the other mode and F9 back; when and_back, F11 back to the
    window and again to fullscreen; Escape from there."""
    proc, wid = started_intro(env, f"{label}: the intro window appears")
    if proc is None:
        return
    centre = ((screen_w - 640) // 2, (screen_h - 480) // 2, 640, 480)
    place = wait_for(lambda: geometry(env, wid) == centre, WINDOW_LIMIT) and geometry(env, wid)
    check(place == centre, f"{label}: the window starts centred, 640 x 480 (got {place})")
    check(wait_for(lambda: main_screen_on_screen(env, centre[0], centre[1]), PICTURE_LIMIT) is not None,
          f"{label}: the main screen shows")

    placed = placement(screen_w, screen_h)
    press_f11(env, wid)
    covers = wait_for(lambda: geometry(env, wid) == (0, 0, screen_w, screen_h), WINDOW_LIMIT)
    check(covers is not None, f"{label}: after F11 the window covers the screen (got {geometry(env, wid)})")
    faults = shows_placed(env, screen_w, screen_h, placed)
    check(not faults, f"{label}: the intro shows {placed.mode}, {described(placed)}, on black {faults}")
    if switch:
        for shown in (placement(screen_w, screen_h, switched=True), placed):
            press(env, wid, "F9")
            faults = shows_placed(env, screen_w, screen_h, shown)
            check(not faults, f"{label}: after F9 the intro shows {shown.mode}, {described(shown)} {faults}")
    if and_back:
        back_to_the_window(env, wid, screen_w, screen_h, centre, label)
    status = hold_until_exit(env, proc, "Escape")
    check(status == 0, f"{label}: Escape from fullscreen ends the intro with status 0 (got {status})")


def back_to_the_window(env, wid, screen_w, screen_h, centre, label):
    """F11 back to the window, then once more to fullscreen."""
    press_f11(env, wid)
    back = wait_for(lambda: geometry(env, wid) == centre, WINDOW_LIMIT)
    check(back is not None, f"{label}: F11 again brings the 640 x 480 window back to the centre "
                            f"(got {geometry(env, wid)})")
    # Around the window lies whatever the screen held: only the window is
    # looked at.
    faults = shows_picture(env, screen_w, screen_h, centre[0], centre[1], 1, False) if back else ["not back"]
    check(not faults, f"{label}: the window shows the intro 1:1 {faults}")

    press_f11(env, wid)
    check(wait_for(lambda: geometry(env, wid) == (0, 0, screen_w, screen_h), WINDOW_LIMIT) is not None,
          f"{label}: F11 once more makes it fullscreen")


def scenario_close_during_splash(env, screen_w, screen_h, label):
    """F11 while the splash shows, then a close request from fullscreen."""
    proc, wid = started_intro(env, f"{label}: the intro window appears again")
    if proc is None:
        return
    x, y = (screen_w - 640) // 2, (screen_h - 480) // 2
    check(wait_for(lambda: splash_shows(env, x, y), PICTURE_LIMIT) is not None, f"{label}: the splash shows")
    press_f11(env, wid)
    placed = placement(screen_w, screen_h)
    covers = wait_for(lambda: geometry(env, wid) == (0, 0, screen_w, screen_h), WINDOW_LIMIT)
    check(covers is not None, f"{label}: F11 during the splash makes it fullscreen")
    check(wait_for(lambda: splash_shows(env, placed.x, placed.y, placed.w, placed.h), PICTURE_LIMIT) is not None,
          f"{label}: the splash goes on in fullscreen, {described(placed)}")
    close_politely(env, wid)
    status = finish(proc, EXIT_LIMIT)
    check(status == 0, f"{label}: a close request from fullscreen ends the intro with status 0 (got {status})")


def on_screen(screen_w, screen_h, window_manager, scenarios):
    xvfb, name = start_xvfb(120, screen_w, screen_h)
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    manager = None
    label = f"{screen_w} x {screen_h}, " + ("openbox" if window_manager else "no window manager")
    try:
        if window_manager:
            manager = start_window_manager(env)
            check(manager is not None, f"{label}: openbox runs")
            if manager is None:
                return
        for scenario in scenarios:
            scenario(env, screen_w, screen_h, label)
    finally:
        for proc in (manager, xvfb):
            if proc is not None:
                proc.terminate()
                proc.wait()


def main():
    if INVITRO is None or sys.argv[1] in ("-h", "--help"):
        print(__doc__ + "\n\nusage: fullscreen_test.py INVITRO")
        return 0 if INVITRO is not None else 2
    both = (partial(scenario_fullscreen, and_back=True), scenario_close_during_splash)
    on_screen(1920, 1080, False, both)
    on_screen(1920, 1080, True, (partial(scenario_fullscreen, and_back=True, switch=True),
                                 scenario_close_during_splash))
    on_screen(3840, 2160, False, (scenario_fullscreen,))
    on_screen(1366, 768, False, (partial(scenario_fullscreen, switch=True), scenario_close_during_splash))
    on_screen(1920, 1200, True, (scenario_fullscreen,))
    print(f"{len(failures)} failed" if failures else "all fullscreen checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
