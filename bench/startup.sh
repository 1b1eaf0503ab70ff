#!/usr/bin/env bash
# Start-up of the window: time from starting tavrin, with a settings file
# present, to its window being mapped on an X server with a window manager
# (Xvfb and openbox, as a desktop would have one). Prints each run and the
# median. Not run by CI.
#
#   bench/startup.sh [RUNS]     (default 9)
#
# Needs xvfb, openbox and xdotool (installed when missing); TAVRIN names
# the program (default build/qthost/tavrin).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
tavrin=${TAVRIN:-$root/build/qthost/tavrin}
runs=${1:-9}

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v openbox >/dev/null || need+=(openbox)
command -v xdotool >/dev/null || need+=(xdotool)
if [ ${#need[@]} -gt 0 ]; then apt-get install -y "${need[@]}" >/dev/null; fi

work=$(mktemp -d)
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1366x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 1

# A settings file as a run leaves it: window, mode, loupe, recent pairs.
mkdir -p "$work/config/tavrin"
data=/usr/share/doc/opencv-doc/examples/data
printf 'tavrin-settings 1\nwindow 40 40 1040 740\ncolour-mode dubois\nloupe-zoom 2\ncrop-common 0\ndepth-markers 1\nrecent %s\t%s\n' \
  "$data/aloeL.jpg" "$data/aloeR.jpg" >"$work/config/tavrin/settings"

times=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s.%N)
  DISPLAY=$display XDG_CONFIG_HOME=$work/config "$tavrin" >/dev/null 2>&1 &
  app=$!
  # Polled every 10 ms: xdotool's own --sync waits half a second a try.
  until DISPLAY=$display xdotool search --onlyvisible --pid "$app" >/dev/null 2>&1; do sleep 0.01; done
  end=$(date +%s.%N)
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null || true
  t=$(echo "$end - $start" | bc -l)
  times+=("$t")
  printf 'run %d: %.3f s\n' "$((i + 1))" "$t"
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "median %.3f s over %d runs; load average %s\n", a[int((NR+1)/2)], NR, "'"$(cut -d' ' -f1-3 /proc/loadavg)"'"}'
