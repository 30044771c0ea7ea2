#!/usr/bin/env python3
"""The real intro under Xvfb, checked as a viewer would: the window's shape
and place, the splash on screen, Escape, a polite close, and the box shown
when there is no sound output."""
import os
import re
import subprocess
import sys
import time

from x_screen import SCREEN_H, SCREEN_W, check, failures, finish, run, splash_shows, start_xvfb, wait_for

INVITRO = os.path.abspath(sys.argv[1])


def intro_window(env, pid):
    out = run("xdotool", "search", "--pid", str(pid), env=env).stdout.split()
    for wid in out:
        info = run("xwininfo", "-id", wid, env=env).stdout
        if "IsViewable" in info and re.search(r"Width: 640\b", info):
            return wid
    return None


def geometry(env, wid):
    info = run("xwininfo", "-id", wid, env=env).stdout
    get = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
    return get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height")


def hold_key(env, key):
    run("xdotool", "keydown", key, env=env)
    time.sleep(0.1)
    run("xdotool", "keyup", key, env=env)


def close_politely(env, wid):
    from Xlib import X, display, protocol
    d = display.Display(env["DISPLAY"])
    window = d.create_resource_object("window", int(wid))
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    d.flush()
    d.close()


def start_intro(env):
    return subprocess.Popen([INVITRO], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def scenario_window_splash_and_escape(env):
    proc = start_intro(env)
    wid = wait_for(lambda: intro_window(env, proc.pid), 15)
    check(wid is not None, "the intro window appears")
    if wid is None:
        proc.kill()
        return
    x, y, w, h = geometry(env, wid)
    check((w, h) == (640, 480), f"the window is 640 x 480 (got {w} x {h})")
    check((x, y) == ((SCREEN_W - 640) // 2, (SCREEN_H - 480) // 2),
          f"the window is centred (got {x}, {y})")
    # Bare Xvfb runs no window manager, so no frame is drawn for anyone; what
    # shows is the window's own border, and the client area filling it exactly.
    border = re.search(r"Border width:\s+(\d+)", run("xwininfo", "-id", wid, env=env).stdout)
    check(border is not None and border.group(1) == "0", "the window has no border")
    time.sleep(3.0)
    seen = splash_shows(env, x, y)
    check(seen is not None, f"a few seconds in, the splash picture shows on its turquoise ground (mean {seen})")
    time.sleep(6.0)  # past the fade-out and the one-second pause
    check(proc.poll() is None, "the intro is still running after the splash")
    hold_key(env, "Escape")
    status = finish(proc, 10)
    check(status == 0, f"Escape ends the intro with status 0 (got {status})")


def scenario_polite_close(env):
    proc = start_intro(env)
    wid = wait_for(lambda: intro_window(env, proc.pid), 15)
    check(wid is not None, "the intro window appears again")
    if wid is None:
        proc.kill()
        return
    time.sleep(1.0)
    close_politely(env, wid)
    status = finish(proc, 10)
    check(status == 0, f"a close request ends the intro with status 0 (got {status})")


def scenario_no_sound(env):
    env = dict(env, SDL_AUDIODRIVER="no-such-driver")
    proc = start_intro(env)
    box = wait_for(lambda: re.search(r"(0x[0-9a-f]+)",
                                     run("xwininfo", "-name", "Oops!", env=env).stdout), 15)
    check(box is not None, "without sound the 'Oops!' box appears")
    check(intro_window(env, proc.pid) is None, "no intro window opens")
    if box is not None:
        wid = box.group(1)
        run("xdotool", "windowfocus", "--sync", wid, env=env)
        time.sleep(0.2)
        run("xdotool", "key", "Return", env=env)
    status = finish(proc, 15)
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
