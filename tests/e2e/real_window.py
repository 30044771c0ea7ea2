"""The real intro under Xvfb, seen as a viewer sees it, on top of x_screen:
the intro's window, its pixels on screen read through Xlib, keys held until
the program ends, and a polite close.  For scripts/real-window-soak and
scripts/sound-server-restart, and the end-to-end test when it waits for the
screen.

Every wait is for something on screen or in the process, within a generous
limit, never a fixed time: on a loaded machine the intro runs slower than
60 frames per second."""
import re
import time

from Xlib import X, display, protocol

from x_screen import SCREEN_H, SCREEN_W, finish, run, start_xvfb, wait_for  # noqa: F401 (shared with the scripts)

# Generous limits; a wait that fails does so only after its limit.
WINDOW_LIMIT = 60   # seconds until the window shows
PICTURE_LIMIT = 120  # until a picture waited for is on screen
EXIT_LIMIT = 60     # until the program ends once asked to

BAND_COLOUR = (0, 51, 100)


def intro_window(env, pid):
    out = run("xdotool", "search", "--pid", str(pid), env=env).stdout.split()
    for wid in out:
        info = run("xwininfo", "-id", wid, env=env).stdout
        if "IsViewable" in info and re.search(r"Width: 640\b", info):
            return wid
    return None


def geometry(env, wid):
    """x, y, width, height of the window; None when xwininfo gave no answer."""
    info = run("xwininfo", "-id", wid, env=env).stdout
    keys = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
    found = [re.search(key + r":\s+(-?\d+)", info) for key in keys]
    return None if None in found else tuple(int(m.group(1)) for m in found)


def centred_geometry(env, wid):
    """The window's geometry once it sits centred on the screen, as the
    intro places it; the last geometry read when it never does."""
    centre = ((SCREEN_W - 640) // 2, (SCREEN_H - 480) // 2)
    last = [None]

    def centred():
        last[0] = geometry(env, wid) or last[0]
        return last[0] if last[0] is not None and last[0][:2] == centre else None
    return wait_for(centred, WINDOW_LIMIT) or last[0]


def screen_bytes(env, x, y, w, h):
    """The screen's pixels in the box: 32 bits a pixel, blue first, on a
    24-bit Xvfb screen."""
    d = display.Display(env["DISPLAY"])
    try:
        return d.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
    finally:
        d.close()


def screen_pixels(env, x, y, w, h):
    """The screen's pixels in the box, as a list of (r, g, b)."""
    data = screen_bytes(env, x, y, w, h)
    return list(zip(data[2::4], data[1::4], data[0::4]))


def main_screen_on_screen(env, x, y):
    """The bottom band below the scroller (rows 440-479) in the band colour."""
    band = screen_pixels(env, x, y + 440, 640, 40)
    return sum(p == BAND_COLOUR for p in band) >= 0.95 * len(band)


def screen_moves(env, x, y, changes, timeout):
    """Waits until the intro's screen has shown `changes` new pictures (the
    show moves on every frame); False when it stood still until the limit."""
    last = screen_bytes(env, x, y, 640, 480)
    seen = 0
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        now = screen_bytes(env, x, y, 640, 480)
        if now != last:
            seen += 1
            last = now
            if seen >= changes:
                return True
        time.sleep(0.02)
    return False


def hold_until_exit(env, proc, key):
    """Holds the key down until the program ends: the intro reads Escape only
    at the end of a loop frame."""
    run("xdotool", "keydown", key, env=env)
    try:
        return finish(proc, EXIT_LIMIT)
    finally:
        run("xdotool", "keyup", key, env=env)


def close_politely(env, wid):
    """WM_DELETE_WINDOW, as a window manager's close button sends it."""
    d = display.Display(env["DISPLAY"])
    window = d.create_resource_object("window", int(wid))
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    # A round trip, not a flush: closing the connection straight after a
    # flush lost the request about one time in three.
    d.sync()
    d.close()
