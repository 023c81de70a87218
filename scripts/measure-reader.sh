#!/usr/bin/env bash
# Measures a reading session of the real program on the demo issue, by
# hand (never part of the tests): under a private Xvfb, the time from OK in
# the setup dialog to the first cover frame, the frames a second and the
# share of one core on a static page with the vsync wait off and on, and
# the peak memory of the whole session.
#
#   scripts/measure-reader.sh [BUILD]      (needs Xvfb, xdotool, ImageMagick, GNU time)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb :97 -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=:97
sleep 1
ticks=$(getconf CLK_TCK)

# The share of one core the process used over seconds.
cpu_share() {
  local pid=$1 seconds=$2 a b
  a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$seconds"
  b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  echo "scale=1; 100 * ($b - $a) / ($ticks * $seconds)" | bc
}

non_black() {  # true when the screen shows anything but black
  import -window root -colorspace gray -format '%[fx:maxima]' info: 2>/dev/null |
    awk '{exit !($1 > 0.05)}'
}

session() {
  local vsync=$1 mag="$work/mag$1"
  mkdir -p "$mag"
  cp "$build/demo/"* "$mag/"
  # The setup: waitVsync as asked, music on, the first tune, high quality.
  printf "\\x0$vsync\\0\\0\\0\\x01\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\x58\\x02\\0\\0\\x6b\\0\\0\\0" > "$mag/tavrik.cfg"
  TAVRIK_DISPLAY_STATS=1 SDL_AUDIODRIVER=dummy /usr/bin/time -v "$build/tavrik" "$mag" \
    >"$work/out$vsync" 2>"$work/err$vsync" &
  sleep 2
  xdotool search --sync --name '^Tavrik#2$' windowactivate --sync >/dev/null 2>&1 || true
  xdotool key Return
  local t0 t1
  t0=$(date +%s%N)
  until non_black; do sleep 0.02; done
  t1=$(date +%s%N)
  sleep 12  # the cover's dissolve and hold, then the contents page
  local pid
  pid=$(pgrep -n -f "$build/tavrik $mag")
  local share
  share=$(cpu_share "$pid" 10)
  local fps
  fps=$(tail -n 8 "$work/err$vsync" | awk '/^display:/ {f += $2; s += $6; n++} END {if (n) printf "%.0f flips, %.0f frames shown a second", f / n, s / n}')
  xdotool key x
  wait %?"/usr/bin/time" 2>/dev/null || sleep 10
  local peak
  peak=$(awk -F': ' '/Maximum resident set size/ {printf "%.1f MB", $2 / 1024}' "$work/err$vsync")
  echo "waitVsync $vsync: OK to the first cover frame $(((t1 - t0) / 1000000)) ms;" \
       "on a static page $fps at ${share}% of a core; peak memory $peak"
}

session 1
session 0
