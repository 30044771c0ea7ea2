#!/usr/bin/python3
"""The release archive as a viewer gets it: unpacked under a folder whose
name has spaces, its program started from another folder by its full path,
then through a symbolic link in a third folder.  Each time, on a private
Xvfb, the window appears, the splash shows and held Escape ends it with
status 0.  The program needs nothing beside it, so where it lies must not
matter.

Then natively on Wayland: weston (its X11 backend, inside Xvfb: its
headless backend has no seat, where SDL 2.26 crashes) with
SDL_VIDEODRIVER=wayland.  The splash is drawn there, fading in to its full
colours, and a quit request (SIGTERM) ends the program with status 0.
Where the window goes is the compositor's choice.

usage: archive_test.py ARCHIVE.tar.gz"""
import os
import signal
import subprocess
import sys
import tarfile
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from real_window import EXIT_LIMIT, WINDOW_LIMIT, PICTURE_LIMIT, hold_until_exit, intro_window, geometry  # noqa: E402
import splash_picture  # noqa: E402
import x_screen  # noqa: E402
from x_screen import SCREEN_H, SCREEN_W, failures, finish, splash_shows, start_xvfb, wait_for  # noqa: E402

checks = 0


def check(ok, what):
    global checks
    checks += 1
    x_screen.check(ok, what)


def run_from(program, cwd, env, what):
    proc = subprocess.Popen([program], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wid = wait_for(lambda: intro_window(env, proc.pid) if proc.poll() is None else None, WINDOW_LIMIT)
    check(wid is not None, f"{what}: the window appears")
    place = geometry(env, wid) if wid else None
    if place:
        check(wait_for(lambda: splash_shows(env, place[0], place[1]), PICTURE_LIMIT) is not None,
              f"{what}: the splash shows")
    status = hold_until_exit(env, proc, "Escape")
    check(status == 0, f"{what}: Escape ends it with status 0 (got {status}; {said(proc)})")


def screen_pixels(screen_file):
    """The screen Xvfb keeps in the file: 32 bits a pixel, blue first, last
    in the file."""
    with open(screen_file, "rb") as f:
        return f.read()[-SCREEN_W * SCREEN_H * 4:]


def lit_changes(screen, before):
    """How many pixels of the screen are lit (not near black) and differ from
    the screen before, and the box they lie in."""
    xs, ys, n = [], [], 0
    for i in range(0, len(screen), 4 * 7):  # every seventh pixel is enough
        pixel = screen[i:i + 3]
        if pixel != before[i:i + 3] and sum(pixel) > 48:
            n += 7
            xs.append((i // 4) % SCREEN_W)
            ys.append((i // 4) // SCREEN_W)
    box = (min(xs), min(ys), max(xs), max(ys)) if xs else None
    return n, box


def said(proc):
    """What the program wrote to its standard error, without the stage lines
    INVITRO_LOG_STAGES adds (real_window sets it)."""
    return " ".join(line for line in proc.stderr.read().decode().strip().splitlines()
                    if not line.startswith("invitro: "))


def on_wayland(program, tmp):
    """The program on weston inside a private Xvfb, natively on Wayland."""
    fb = os.path.join(tmp, "fb")
    runtime = os.path.join(tmp, "runtime")
    os.makedirs(fb)
    os.makedirs(runtime, mode=0o700)
    xvfb, name = start_xvfb(60)
    weston = intro = None
    try:
        env = dict(os.environ, DISPLAY=name, XDG_RUNTIME_DIR=runtime)
        for key in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
            env.pop(key, None)
        # Xvfb keeps its screen in a file when asked at its start: the display
        # found free is started again with that (ended politely, it frees it).
        xvfb.terminate()
        xvfb.wait()
        xvfb = subprocess.Popen(["Xvfb", name, "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24", "-noreset",
                                 "-nolisten", "tcp", "-fbdir", fb],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{name[1:]}"), WINDOW_LIMIT)
        weston = subprocess.Popen(["weston", "--backend=x11-backend.so", "--socket=invitro-wayland",
                                   f"--width={SCREEN_W}", f"--height={SCREEN_H}", "--idle-time=0"],
                                  env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        socket = os.path.join(runtime, "invitro-wayland")
        check(wait_for(lambda: os.path.exists(socket), WINDOW_LIMIT) is not None, "Wayland: weston starts")
        # The desktop as weston has drawn it, before the intro's window.
        screen = os.path.join(fb, "Xvfb_screen0")
        before = wait_for(lambda: lit_changes(screen_pixels(screen), bytes(4 * SCREEN_W * SCREEN_H))[0] > 0 and
                          screen_pixels(screen), WINDOW_LIMIT)
        check(before is not None, "Wayland: weston draws its desktop")
        intro_env = dict(env, WAYLAND_DISPLAY="invitro-wayland", SDL_VIDEODRIVER="wayland",
                         SDL_AUDIODRIVER="dummy")
        intro = subprocess.Popen([program], env=intro_env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        # Half the splash's own lit pixels, and never more than a sixth of
        # the window's: a picture with much black lights fewer.
        enough = min(640 * 480 // 6, splash_picture.lit_pixels() // 2)

        def faded_in():
            """The splash has faded in, frame by frame, from black: enough
            pixels lit where the desktop was."""
            if intro.poll() is not None or before is None:
                return None
            n, box = lit_changes(screen_pixels(screen), before)
            return box if n >= enough else None
        shown = wait_for(faded_in, PICTURE_LIMIT)
        check(shown is not None, f"Wayland: the splash is drawn, at {shown} on a {SCREEN_W} x {SCREEN_H} screen")
        intro.send_signal(signal.SIGTERM)
        status = finish(intro, EXIT_LIMIT)
        check(status == 0, f"Wayland: a quit request ends it with status 0 (got {status}; "
                           f"{said(intro)})")
    finally:
        # Politely, so that Xvfb frees its display.
        for proc in (intro, weston, xvfb):
            if proc is not None and proc.poll() is None:
                proc.terminate()
                finish(proc, EXIT_LIMIT)  # killed when it does not end


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    archive = os.path.abspath(sys.argv[1])
    xvfb, name = start_xvfb(40)
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy")
    try:
        with tempfile.TemporaryDirectory() as tmp:
            downloads = os.path.join(tmp, "my downloads", "demo party 2026")
            os.makedirs(downloads)
            with tarfile.open(archive) as tar:
                tar.extractall(downloads)
            folder = os.path.join(downloads, os.listdir(downloads)[0])
            program = os.path.join(folder, "invitro")
            elsewhere = os.path.join(tmp, "elsewhere")
            links = os.path.join(tmp, "links")
            os.makedirs(elsewhere)
            os.makedirs(links)
            link = os.path.join(links, "watch the invitation")
            os.symlink(os.path.relpath(program, links), link)
            run_from(program, elsewhere, env, "by its path with spaces, from another folder")
            run_from(link, elsewhere, env, "through a symbolic link")
            xvfb.terminate()
            xvfb.wait()
            on_wayland(program, tmp)
    finally:
        if xvfb.poll() is None:
            xvfb.terminate()
            xvfb.wait()
    print(f"{checks - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
