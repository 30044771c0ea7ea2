#!/usr/bin/python3
"""What a real run costs, measured under Xvfb with SDL's dummy sound: the
wall time from starting the program to its window, to the splash on screen
and to the main screen, and then the CPU time the intro and the X server
spend over a stretch of the show (as a share of one core).  A measurement,
not a test: nothing here passes or fails.

Usage: bench/real_run.py [--seconds N] [--screen WxH] [--fullscreen [--switch]] [INVITRO]
  --seconds N   how long to sample the show's CPU time (default 30)
  --screen WxH  the X screen's size (default 1024x768)
  --fullscreen  sample the show in fullscreen (F11 once the main screen shows)
  --switch      then press F9 and sample the show again in the other mode
                (whole pixels or the fill), in the same run
  INVITRO       the program (default build/rel/intro/invitro)"""
import argparse
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import real_window as rw  # noqa: E402
from placement_table import placement  # noqa: E402
from x_screen import mean_colour, splash_shows  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--screen", default=f"{rw.SCREEN_W}x{rw.SCREEN_H}")
    parser.add_argument("--fullscreen", action="store_true")
    parser.add_argument("--switch", action="store_true")
    parser.add_argument("invitro", nargs="?", default=os.path.join(ROOT, "build", "rel", "intro", "invitro"))
    args = parser.parse_args()
    if args.seconds <= 0 or not os.access(args.invitro, os.X_OK):
        parser.error("need a positive --seconds and an intro program")
    try:
        screen_w, screen_h = (int(v) for v in args.screen.split("x"))
    except ValueError:
        parser.error("--screen takes WIDTHxHEIGHT")
    if screen_w < 640 or screen_h < 480:
        parser.error("--screen must hold the 640 x 480 window")
    if args.switch and not args.fullscreen:
        parser.error("--switch needs --fullscreen")
    modes = [None]  # what is sampled: None, windowed or fullscreen as it comes; else a placement
    if args.switch:
        try:
            modes = [placement(screen_w, screen_h), placement(screen_w, screen_h, switched=True)]
        except KeyError:
            parser.error("--switch needs a screen from tests/support/placement_cases.txt, with its F9 case")

    xvfb, name = rw.start_xvfb(70, screen_w, screen_h)
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    proc = None
    try:
        started = time.monotonic()
        proc = subprocess.Popen([args.invitro], env=env)
        wid = rw.wait_for(lambda: rw.intro_window(env, proc.pid), rw.WINDOW_LIMIT)
        window_at = time.monotonic() - started
        x, y, _, _ = rw.wait_for(lambda: rw.geometry(env, wid), rw.WINDOW_LIMIT)
        rw.wait_for(lambda: splash_shows(env, x, y), rw.PICTURE_LIMIT)
        splash_at = time.monotonic() - started
        rw.wait_for(lambda: rw.main_screen_on_screen(env, x, y), rw.PICTURE_LIMIT)
        main_at = time.monotonic() - started
        if args.fullscreen:
            rw.run("xdotool", "key", "F11", env=env)
            rw.wait_for(lambda: rw.geometry(env, wid) == (0, 0, screen_w, screen_h), rw.WINDOW_LIMIT)

        samples = []
        for index, placed in enumerate(modes):
            if index > 0:
                rw.run("xdotool", "key", "F9", env=env)
                # Shown once the strip between the two rectangles' left
                # edges turns black (whole pixels) or not (the fill).
                left = min(p.x for p in modes)
                width = max(abs(modes[0].x - modes[1].x), 1)
                rw.wait_for(lambda: (mean_colour(env, left, 0, width, screen_h) == (0, 0, 0)) ==
                            (placed.mode == "whole"), rw.PICTURE_LIMIT)
            intro_before, server_before = cpu_seconds(proc.pid), cpu_seconds(xvfb.pid)
            sample_start = time.monotonic()
            time.sleep(args.seconds)
            elapsed = time.monotonic() - sample_start
            samples.append((placed, elapsed, cpu_seconds(proc.pid) - intro_before,
                            cpu_seconds(xvfb.pid) - server_before))
        rw.hold_until_exit(env, proc, "Escape")

        print(f"window shown       {window_at:6.2f} s after start")
        print(f"splash on screen   {splash_at:6.2f} s")
        print(f"main screen        {main_at:6.2f} s")
        for placed, elapsed, intro_cpu, server_cpu in samples:
            mode = ("fullscreen" if args.fullscreen else "windowed") if placed is None else \
                f"fullscreen, {placed.mode} {placed.w} x {placed.h} at ({placed.x}, {placed.y})"
            print(f"intro CPU          {100 * intro_cpu / elapsed:5.1f} % of a core over {elapsed:.0f} s, "
                  f"{mode} on {screen_w} x {screen_h}")
            print(f"X server CPU       {100 * server_cpu / elapsed:5.1f} % of a core")
    finally:
        if proc and proc.poll() is None:
            proc.kill()
        xvfb.kill()
        xvfb.wait()


if __name__ == "__main__":
    main()
