#!/usr/bin/python3
"""What a capture to MP4 costs: for each video size, invitro-capture's wall
time, the CPU time of the tool and of its ffmpeg, the largest resident set
of each, and the file's size; and, in the same session, ffmpeg alone
encoding the very same frames and sound with the very same arguments, read
from raw files, for the ratio between the two.  A measurement, not a test:
nothing here passes or fails.

Usage: bench/capture_run.py [--runs N] [--frames FIRST-LAST] [--sizes WxH,...]
                            [--compare WxH] [--scratch DIR] [CAPTURE]
  --runs N        runs of each (default 3)
  --frames F-L    the capture's frames (default 1-3600, a minute)
  --sizes ...     the video sizes (default 640x480,1920x1080,3840x2160)
  --compare WxH   the size timed against ffmpeg alone (default 640x480; the
                  raw frames of a minute at that size take 1.7 GB in DIR;
                  "none" for no comparison)
  --scratch DIR   where the videos and raw files go (default /tmp/capture-run)
  CAPTURE         the tool (default build/rel/tools/capture/invitro-capture)

Needs GNU time (/usr/bin/time) for ffmpeg's own figures."""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))

# ffmpeg under GNU time: its own wall, user, system time and largest
# resident set, written where $STATS says.  The pipes pass through.
TIMED_FFMPEG = """#!/bin/sh
exec /usr/bin/time -q -f '%e %U %S %M' -o "$STATS" ffmpeg "$@"
"""
# Not an encoder: keeps what the tool sends (frames on standard input,
# sound on descriptor 3) and the arguments it was given, and leaves an
# empty file under the output's name so that the tool ends well.
RECORDING_FFMPEG = """#!/bin/sh
printf '%s\\0' "$@" > "$DIR/args"
cat <&3 > "$DIR/sound.raw" &
cat > "$DIR/frames.raw"
wait
for last; do :; done
: > "$last"
"""


def write_script(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


def peak_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run_capture(tool, frames, size, out_dir, ffmpeg):
    """The tool with ffmpeg under GNU time: wall seconds, the tool's and
    ffmpeg's CPU seconds and peak kB, and the video's size in bytes."""
    video = os.path.join(out_dir, f"intro-{size}.mp4")
    stats = os.path.join(out_dir, "ffmpeg-stats")
    env = dict(os.environ, STATS=stats)
    command = [tool, "--quiet", "--out", out_dir, "--frames", frames, "--video", video, "--size", size,
               "--ffmpeg", ffmpeg]
    start = time.monotonic()
    process = subprocess.Popen(command, env=env)
    tool_peak = 0
    while True:
        # The high-water mark only grows; read it until the tool ends.
        tool_peak = max(tool_peak, peak_kb(process.pid))
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            break
        time.sleep(0.02)
    wall = time.monotonic() - start
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        sys.exit(f"capture-run: {' '.join(command)} failed")
    with open(stats) as f:
        ffmpeg_wall, ffmpeg_user, ffmpeg_sys, ffmpeg_peak = f.read().split()[-4:]
    ffmpeg_cpu = float(ffmpeg_user) + float(ffmpeg_sys)
    total_cpu = usage.ru_utime + usage.ru_stime  # the tool and the ffmpeg it waited for
    return {"wall": wall, "tool_cpu": total_cpu - ffmpeg_cpu, "ffmpeg_cpu": ffmpeg_cpu,
            "tool_peak": tool_peak, "ffmpeg_peak": int(ffmpeg_peak), "bytes": os.path.getsize(video)}


def record_inputs(tool, frames, size, out_dir):
    """The frames, sound and ffmpeg arguments of one capture, kept raw."""
    recorder = os.path.join(out_dir, "recording-ffmpeg")
    write_script(recorder, RECORDING_FFMPEG)
    env = dict(os.environ, DIR=out_dir)
    subprocess.run([tool, "--quiet", "--out", out_dir, "--frames", frames, "--video",
                    os.path.join(out_dir, "recorded.mp4"), "--size", size, "--ffmpeg", recorder],
                   env=env, check=True)
    with open(os.path.join(out_dir, "args"), "rb") as f:
        return [a.decode() for a in f.read().split(b"\0")[:-1]]


def run_ffmpeg_alone(args, out_dir):
    """ffmpeg with the tool's arguments, its two pipes replaced by the raw files."""
    replaced = {"pipe:0": os.path.join(out_dir, "frames.raw"), "pipe:3": os.path.join(out_dir, "sound.raw")}
    command = ["ffmpeg"] + [replaced.get(a, a) for a in args[1:-1]] + [os.path.join(out_dir, "alone.mp4")]
    start = time.monotonic()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - start
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        sys.exit("capture-run: ffmpeg alone failed")
    return {"wall": wall, "cpu": usage.ru_utime + usage.ru_stime, "peak": usage.ru_maxrss}


def main():
    parser = argparse.ArgumentParser(
        usage="bench/capture_run.py [--runs N] [--frames FIRST-LAST] [--sizes WxH,...] [--compare WxH] "
              "[--scratch DIR] [CAPTURE]",
        description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--frames", default="1-3600")
    parser.add_argument("--sizes", default="640x480,1920x1080,3840x2160")
    parser.add_argument("--compare", default="640x480")
    parser.add_argument("--scratch", default="/tmp/capture-run")
    parser.add_argument("capture", nargs="?",
                        default=os.path.join(ROOT, "build", "rel", "tools", "capture", "invitro-capture"))
    args = parser.parse_args()
    sizes = args.sizes.split(",")
    if args.runs < 1 or not os.access(args.capture, os.X_OK):
        parser.error("need at least one run and the capture tool")
    if not os.access("/usr/bin/time", os.X_OK) or not shutil.which("ffmpeg"):
        parser.error("needs /usr/bin/time (Debian: time) and ffmpeg")
    os.makedirs(args.scratch, exist_ok=True)
    timed = os.path.join(args.scratch, "timed-ffmpeg")
    write_script(timed, TIMED_FFMPEG)

    recorded = None
    if args.compare != "none":
        recorded = record_inputs(args.capture, args.frames, args.compare, args.scratch)

    print(f"load average before: {os.getloadavg()[0]:.2f}", flush=True)
    print("| size | run | wall | tool CPU | ffmpeg CPU | tool peak | ffmpeg peak | file "
          "| ffmpeg alone wall | CPU | peak | wall ratio | CPU ratio |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for size in sizes:
        walls, alone_walls = [], []
        for run in range(1, args.runs + 1):
            r = run_capture(args.capture, args.frames, size, args.scratch, timed)
            walls.append(r["wall"])
            row = (f"| {size} | {run} | {r['wall']:.2f} s | {r['tool_cpu']:.2f} s | {r['ffmpeg_cpu']:.2f} s "
                   f"| {r['tool_peak'] / 1024:.1f} MB | {r['ffmpeg_peak'] / 1024:.1f} MB | {r['bytes'] / 1e6:.1f} MB |")
            if recorded and size == args.compare:
                a = run_ffmpeg_alone(recorded, args.scratch)
                alone_walls.append(a["wall"])
                cpu_ratio = (r["tool_cpu"] + r["ffmpeg_cpu"]) / a["cpu"]
                row += (f" {a['wall']:.2f} s | {a['cpu']:.2f} s | {a['peak'] / 1024:.1f} MB "
                        f"| {r['wall'] / a['wall']:.2f} | {cpu_ratio:.2f} |")
            else:
                row += " | | | | |"
            print(row, flush=True)
        line = f"{size}: median wall {statistics.median(walls):.2f} s"
        if alone_walls:
            line += (f", ffmpeg alone {statistics.median(alone_walls):.2f} s, ratio of medians "
                     f"{statistics.median(walls) / statistics.median(alone_walls):.2f}")
        print(line, flush=True)
    print(f"load average after: {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
