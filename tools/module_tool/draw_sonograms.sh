#!/bin/sh
# Renders every song as the intro plays it (up to 310 s; the songs that
# repeat forever are cut there) and draws its spectrogram with sox into
# docs/music/. Usage: draw_sonograms.sh PATH/TO/module_tool
set -eu
tool=${1:?usage: draw_sonograms.sh PATH/TO/module_tool}
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/docs/music"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
for slot in 0 1 2 3 4 5 6 7 8 9 10; do
  name=$(printf 'song%02d' "$slot")
  "$tool" --wav "$slot" "$work/$name.wav" --seconds 310 >/dev/null
  sox "$work/$name.wav" -n remix - spectrogram -x 800 -y 200 -t "slot $slot" -o "$out/$name.png"
done
