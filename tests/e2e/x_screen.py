"""What the end-to-end tests share: a report of checks, a private Xvfb
screen, waiting for a condition, and a look at the screen's colours."""
import os
import subprocess
import time

SCREEN_W, SCREEN_H = 1024, 768
failures = []
# Called with a failed check's text, before the test moves on: each says
# what the screen and the program were doing (real_window adds one).
failure_reports = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
        for report in failure_reports:
            report(what)


def run(*args, env):
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=30)


def start_xvfb(first_display, width=SCREEN_W, height=SCREEN_H):
    """Starts Xvfb, width x height, on the first free display from
    first_display on."""
    for n in range(first_display, first_display + 70):
        if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
            continue
        proc = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", f"{width}x{height}x24",
                                 "-noreset", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                return proc, f":{n}"
            if proc.poll() is not None:
                break
            time.sleep(0.05)
        proc.kill()
    raise RuntimeError("no Xvfb display could be started")


def start_window_manager(env):
    """Starts openbox on the display and waits until it has taken the screen
    (it names its own window on the root window) and loaded its theme, the
    last of its start before it handles windows; None when it did not."""
    proc = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def ready():
        said = run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", "_OB_THEME", env=env).stdout
        return "window id #" in said and "_OB_THEME(UTF8_STRING)" in said
    if wait_for(ready, 60):
        return proc
    proc.kill()
    proc.wait()
    return None


def wait_for(predicate, timeout):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    return None


def finish(proc, timeout):
    """The process's exit status, or None when it had to be killed."""
    try:
        proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return None
    return proc.returncode


def screen_box(env, x, y, w, h):
    """The screen's pixels in the box as (x0, y0, x1, y1, data): the part of
    the box on the screen, 32 bits a pixel, blue first (24-bit screen);
    None when none of it is."""
    from Xlib import X, display  # only where a screen is read: python3-xlib
    d = display.Display(env["DISPLAY"])
    try:
        root = d.screen().root
        size = root.get_geometry()
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(size.width, x + w), min(size.height, y + h)
        if x1 <= x0 or y1 <= y0:
            return None
        return x0, y0, x1, y1, root.get_image(x0, y0, x1 - x0, y1 - y0, X.ZPixmap, 0xFFFFFFFF).data
    finally:
        d.close()


def box_mean(grab, x, y, w, h):
    """The mean (r, g, b) of a grabbed screen_box over the box, each rounded
    down; the part outside the grab left out, (0, 0, 0) when all of it is."""
    if grab is None:
        return (0, 0, 0)
    gx0, gy0, gx1, gy1, data = grab
    x0, y0, x1, y1 = max(gx0, x), max(gy0, y), min(gx1, x + w), min(gy1, y + h)
    if x1 <= x0 or y1 <= y0:
        return (0, 0, 0)
    stride, totals = (gx1 - gx0) * 4, [0, 0, 0]
    for row in range(y0 - gy0, y1 - gy0):
        part = data[row * stride + (x0 - gx0) * 4:row * stride + (x1 - gx0) * 4]
        for channel in range(3):
            totals[channel] += sum(part[2 - channel::4])
    n = (x1 - x0) * (y1 - y0)
    return tuple(t // n for t in totals)


def mean_colour(env, x, y, w, h):
    """The mean (r, g, b) of the screen in the box, each rounded down; the
    part of the box off the screen left out, (0, 0, 0) when all of it is."""
    return box_mean(screen_box(env, x, y, w, h), x, y, w, h)


def splash_shows(env, x, y, w=640, h=480, placed=None):
    """The mean colour of the screen over the box w x h at x, y when it shows
    the part of the splash picture that lies there, the picture being placed
    at placed (x, y, w, h; the box itself unless given), else None."""
    import splash_picture
    grab = screen_box(env, x, y, w, h)
    seen = [(cell, box_mean(grab, *cell)) for cell in splash_picture.cells((x, y, w, h))]
    if not splash_picture.looks_like(seen, placed or (x, y, w, h)):
        return None
    return box_mean(grab, x, y, w, h)
