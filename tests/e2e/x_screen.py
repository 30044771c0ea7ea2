"""What the end-to-end tests share: a report of checks, a private Xvfb
screen, waiting for a condition, and a look at the screen's colours."""
import os
import subprocess
import tempfile
import time

SCREEN_W, SCREEN_H = 1024, 768
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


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


def mean_colour(env, x, y, w, h):
    with tempfile.TemporaryDirectory() as tmp:
        shot = os.path.join(tmp, "shot.png")
        run("import", "-window", "root", shot, env=env)
        out = run("convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-scale", "1x1!",
                  "-format", "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]", "info:",
                  env=env).stdout
    try:
        return tuple(int(v) for v in out.strip().split(","))
    except ValueError:
        return (0, 0, 0)


def splash_shows(env, x, y, w=640, h=480):
    """The mean colour of the intro's picture, w x h at x, y, when it shows
    the splash (a turquoise ground around the lake picture), else None."""
    r, g, b = mean_colour(env, x, y, w, h)
    return (r, g, b) if g > 40 and b > 40 and g > r and b > r else None
