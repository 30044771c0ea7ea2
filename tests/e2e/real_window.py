"""The real intro under Xvfb, seen as a viewer sees it, on top of x_screen:
the intro's window, its pixels on screen read through Xlib, keys held until
the program ends, and a polite close.  For scripts/real-window-soak and
scripts/sound-server-restart, and the end-to-end test when it waits for the
screen.

Every wait is for something on screen or in the process, within a generous
limit, never a fixed time: on a loaded machine the intro runs slower than
60 frames per second.

When a check fails (x_screen.check), every intro still running whose window
was looked for here is described: a screenshot of the whole screen (saved,
its path printed, summarised), the window's geometry, the intro's standard
error when it goes to a file (with INVITRO_LOG_STAGES, set here for every
intro these tests start, its start's stages and frames presented), and its
threads with where each is blocked."""
import collections
import os
import re
import stat
import struct
import tempfile
import time
import zlib

from Xlib import X, display, protocol

from x_screen import (SCREEN_H, SCREEN_W, failure_reports, finish, run, start_xvfb,  # noqa: F401 (shared)
                      wait_for)

# Generous limits; a wait that fails does so only after its limit.
WINDOW_LIMIT = 60   # seconds until the window shows
PICTURE_LIMIT = 120  # until a picture waited for is on screen
EXIT_LIMIT = 60     # until the program ends once asked to

BAND_COLOUR = (0, 51, 100)


# The intros whose window was looked for, by process id: what a failure's
# report describes.
watched = {}
os.environ.setdefault("INVITRO_LOG_STAGES", "1")


def started_at(pid):
    """The process's start in clock ticks since boot: tells a process from a
    later one given the same id."""
    fields = read_proc(f"/proc/{pid}/stat").rsplit(")", 1)[-1].split()
    return fields[19] if len(fields) > 19 else None


def intro_window(env, pid):
    if pid not in watched or watched[pid]["start"] != started_at(pid):
        watched[pid] = {"env": env, "wid": None, "start": started_at(pid)}
    out = run("xdotool", "search", "--pid", str(pid), env=env).stdout.split()
    for wid in out:
        info = run("xwininfo", "-id", wid, env=env).stdout
        if "IsViewable" in info and re.search(r"Width: 640\b", info):
            watched[pid]["wid"] = wid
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


def main_screen_in_window(env, wid):
    """The window's geometry once its bottom band shows, read afresh for each
    look, so that a window that moves is followed; None before."""
    place = geometry(env, wid)
    return place if place is not None and main_screen_on_screen(env, place[0], place[1]) else None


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


# ---- a failed check's report ------------------------------------------------

def write_png(path, width, height, rgb):
    """rgb: width * height * 3 bytes, row by row."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    stride = width * 3
    raw = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


def commonest(pixels, n=3):
    return ", ".join(f"{c} {100 * k // max(1, len(pixels))}%" for c, k in collections.Counter(pixels).most_common(n))


def describe_screen(env, geometry_seen):
    """Saves the whole screen as a PNG and summarises it, and the window's box."""
    d = display.Display(env["DISPLAY"])
    try:
        root = d.screen().root
        g = root.get_geometry()
        data = root.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
    finally:
        d.close()
    rgb = bytearray(len(data) // 4 * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
    shot = tempfile.NamedTemporaryFile(prefix="invitro-failure-", suffix=".png",
                                       dir=os.environ.get("INVITRO_FAILURE_DIR"), delete=False).name
    write_png(shot, g.width, g.height, bytes(rgb))
    pixels = list(zip(rgb[0::3], rgb[1::3], rgb[2::3]))
    lines = [f"screenshot {g.width} x {g.height}: {shot}",
             f"  commonest colours on the whole screen: {commonest(pixels[::7])}"]
    if geometry_seen is not None:
        x, y, w, h = geometry_seen
        box = [pixels[(y + r) * g.width + x + c] for r in range(max(0, -y), min(h, g.height - y), 4)
               for c in range(max(0, -x), min(w, g.width - x), 4)]
        band = [pixels[(y + r) * g.width + x + c] for r in range(440, min(480, g.height - y))
                for c in range(max(0, -x), min(640, g.width - x), 4)]
        lines.append(f"  in the window's box: {commonest(box)}")
        lines.append(f"  in its rows 440-479 (the bottom band is {BAND_COLOUR}): {commonest(band)}")
    return lines


def read_proc(path):
    try:
        with open(path) as f:
            return f.read().strip()
    except OSError as e:
        return f"({e.strerror})"


def describe_threads(pid):
    lines = []
    for tid in sorted(os.listdir(f"/proc/{pid}/task"), key=int):
        task = f"/proc/{pid}/task/{tid}"
        fields = read_proc(f"{task}/stat").rsplit(")", 1)[-1].split()
        state, ticks = (fields[0], int(fields[11]) + int(fields[12])) if len(fields) > 12 else ("?", "?")
        syscall = read_proc(f"{task}/syscall").split(" ")[0]
        lines.append(f"  thread {tid} {read_proc(f'{task}/comm'):<16} state {state} "
                     f"wchan {read_proc(f'{task}/wchan') or '-':<24} syscall {syscall:<5} cpu {ticks} ticks")
    return lines


def describe_errors(pid):
    """The intro's standard error, when it goes to a file (read through /proc,
    from its start), and the last count of frames presented in it."""
    path = f"/proc/{pid}/fd/2"
    try:
        if not stat.S_ISREG(os.stat(path).st_mode):
            return [f"standard error goes to {os.readlink(path)}: not read"]
        with open(path, errors="replace") as f:
            text = f.read()
    except OSError as e:
        return [f"standard error: {e.strerror}"]
    said = text.strip().splitlines()
    counts = re.findall(r"^invitro: [\d.]+ ms, (\d+) presented:", text, re.M)
    # The once-a-second counts would crowd out the stages: only the last.
    beats = [line for line in said if line.endswith(": frames go on")]
    kept = [line for line in said if not line.endswith(": frames go on")][-40:] + beats[-1:]
    lines = [f"frames presented: {counts[-1] if counts else 'not told (INVITRO_LOG_STAGES unset?)'}",
             f"standard error ({len(said)} lines; shown: the last 40 but the counts, and the last count):"]
    return lines + ["  | " + line for line in kept]


def describe_intro(pid, seen):
    env, wid = seen["env"], seen["wid"]
    fields = read_proc(f"/proc/{pid}/stat").rsplit(")", 1)[-1].split()
    with open("/proc/uptime") as f:
        age = float(f.read().split()[0]) - int(seen["start"]) / os.sysconf("SC_CLK_TCK")
    lines = [f"the intro, process {pid}, running for {age:.1f} s, state {fields[0] if fields else '?'}"]
    place = geometry(env, wid) if wid is not None else None
    centre = ((SCREEN_W - 640) // 2, (SCREEN_H - 480) // 2)
    if wid is None:
        lines.append("no viewable 640-wide window of its own was found")
    else:
        lines.append(f"window {wid}: x, y, width, height {place} (centred would be at {centre})")
    if place is None:  # none found, or the one found is gone: what is there now
        found = run("xdotool", "search", "--pid", str(pid), env=env).stdout.split()
        lines.append(f"its windows now: {found or 'none'}")
        lines += [f"  {other}: {geometry(env, other)}" for other in found]
    for describe in (lambda: describe_screen(env, place), lambda: describe_threads(pid),
                     lambda: describe_errors(pid)):
        try:
            lines += describe()
        except Exception as e:  # a report never hides the failure it reports
            lines.append(f"({type(e).__name__}: {e})")
    return lines


def report_running_intros(what):
    """x_screen's failure report: each intro still running that was watched."""
    for pid, seen in list(watched.items()):
        if started_at(pid) != seen["start"] or seen.get("reported"):
            continue
        seen["reported"] = True
        print(f"  --- what went on when '{what}' failed ---", flush=True)
        for line in describe_intro(pid, seen):
            print("  " + line, flush=True)


failure_reports.append(report_running_intros)
