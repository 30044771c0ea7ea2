#!/usr/bin/python3
"""Starts a private Xvfb, runs a command under it that opens the intro (the
program itself, or ./run, which builds it first), and watches: the intro's
window must appear within LIMIT seconds; with --splash, the splash must show;
with --pulse, the intro plays to a PulseAudio server of its own with a null
sink and its stream must reach that sink (otherwise SDL_AUDIODRIVER=dummy);
then Escape is held until the command ends, which must be with status 0.
Each step says what it saw on lines starting "watch:"; a failed one also
says what the screen and the intro were doing (real_window's report).

For scripts/fresh-machine-check, which runs it inside new minimal Debian
roots (needs python3 and python3-xlib there, and pulseaudio-utils for
--pulse).

# usage: watch_intro.py [--splash] [--pulse] LIMIT COMMAND [ARGUMENT...]
#   --splash   also wait for the splash on screen
#   --pulse    play to a PulseAudio server of its own and wait for the stream
#   LIMIT      seconds to wait for the intro's window
# Exit status 0 when everything awaited came and the command ended with 0,
# 1 otherwise, 2 for bad arguments.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import real_window as rw
from x_screen import check, failures, run, splash_shows, start_xvfb, wait_for

STREAM_LIMIT = 120  # seconds until the intro's stream reaches the sink
END_LIMIT = 180     # until the command ends once Escape is held


def usage():
    """The "# usage:" block of this file's description, without its "# "."""
    block = re.search(r"^# usage:.*(?:\n#.*)*", __doc__, re.M)
    return re.sub(r"^# ?", "", block.group(0), flags=re.M)


def parse(args):
    options = {"--splash": False, "--pulse": False}
    while args and args[0] in options:
        options[args.pop(0)] = True
    if not args or args[0] in ("--help", "-h"):
        return None
    if len(args) < 2 or not args[0].isdigit():
        raise ValueError("needs LIMIT (seconds) and a COMMAND")
    return options["--splash"], options["--pulse"], int(args[0]), args[1:]


def start_pulse(env):
    """A PulseAudio daemon of its own, in its own folder (as root it runs as a
    plain daemon), with a null sink; None when it did not answer."""
    folder = tempfile.mkdtemp()
    env.update(XDG_RUNTIME_DIR=folder, HOME=folder, PULSE_SERVER=f"unix:{folder}/native")
    proc = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
         "--disallow-exit", "-L", "module-null-sink sink_name=invitro_null rate=44100",
         "-L", f"module-native-protocol-unix socket={folder}/native auth-anonymous=1"],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if wait_for(lambda: run("pactl", "info", env=env).returncode == 0, 30):
        return proc
    proc.kill()
    proc.wait()
    return None


def intro_process(env):
    """The intro's window and process id, found by its class (the command may
    be ./run, which starts the intro as a child); None while there is none."""
    for wid in run("xdotool", "search", "--onlyvisible", "--classname", "^invitro$", env=env).stdout.split():
        pid = run("xdotool", "getwindowpid", wid, env=env).stdout.strip()
        if pid.isdigit() and rw.intro_window(env, int(pid)) is not None:
            return wid, int(pid)
    return None


def watch(env, command, limit, splash, pulse):
    proc = subprocess.Popen(command, env=env)
    try:
        found = wait_for(lambda: proc.poll() is None and intro_process(env), limit)
        check(found is not None, f"watch: the intro window appears (within {limit} s)")
        if found is None:
            return
        wid, _ = found
        place = rw.centred_geometry(env, wid)
        print(f"watch: its x, y, width, height: {place}", flush=True)
        if splash:
            # It shows for a few seconds only: the first sight of it counts.
            seen = wait_for(lambda: splash_shows(env, place[0], place[1]), rw.PICTURE_LIMIT)
            check(seen is not None, f"watch: the splash shows (mean {seen})")
        if pulse:
            streams = wait_for(lambda: run("pactl", "list", "short", "sink-inputs", env=env).stdout.strip(),
                               STREAM_LIMIT)
            check(streams is not None, f"watch: the music reaches the null sink ({streams})")
        run("xdotool", "windowfocus", "--sync", wid, env=env)
        status = rw.hold_until_exit(env, proc, "Escape") if proc.poll() is None else proc.returncode
        if status is None:  # Escape held for the whole limit: said once more, with the focus
            status = rw.finish(proc, END_LIMIT)
        check(status == 0, f"watch: the program ended with status 0 (got {status})")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def main(argv):
    try:
        parsed = parse(list(argv))
    except ValueError as e:
        print(f"watch_intro.py: {e}\n{usage()}", file=sys.stderr)
        return 2
    if parsed is None:
        print(usage())
        return 0
    splash, pulse, limit, command = parsed
    xvfb, name = start_xvfb(7)
    env = dict(os.environ, DISPLAY=name)
    pulse_proc = None
    try:
        if pulse:
            pulse_proc = start_pulse(env)
            check(pulse_proc is not None, "watch: a PulseAudio server of its own answers")
            if pulse_proc is None:
                return 1
        else:
            env["SDL_AUDIODRIVER"] = "dummy"
        watch(env, command, limit, splash, pulse)
    finally:
        if pulse_proc is not None:
            pulse_proc.terminate()
            pulse_proc.wait()
            shutil.rmtree(env["HOME"], ignore_errors=True)
        xvfb.terminate()
        xvfb.wait()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
