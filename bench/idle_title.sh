#!/usr/bin/env bash
# The cost of a game that only waits: the demo's title in a window under Xvfb for 20 s (or
# $1 seconds). Prints the share of one core the process used, its resident memory (now and
# at its peak) and its threads at the end, and first the time from the start of the process
# to the first frame shown (five runs, through a preloaded probe, first_frame_probe.c, built
# with cc). Needs Xvfb; uses build/vela and build/demo (scripts/build makes them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELA_BUILD_DIR:-$root/build}
seconds=${1:-20}
display=:$((90 + RANDOM % 100))

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$vela" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1

probe=$(mktemp -d)
cc -shared -fPIC -O2 -o "$probe/first_frame_probe.so" "$root/bench/first_frame_probe.c" -ldl
for run in 1 2 3 4 5; do
  DISPLAY=$display LD_PRELOAD="$probe/first_frame_probe.so" "$build/vela" --game "$build/demo" --run-ms 1 2>&1 >/dev/null |
    grep 'first frame' || true
done
rm -r "$probe"

ticks=$(getconf CLK_TCK)
DISPLAY=$display "$build/vela" --game "$build/demo" >/dev/null 2>&1 &
vela=$!
sleep 2  # start-up and the title's first frames are not counted
read -r -a before < <(cut -d' ' -f14,15 "/proc/$vela/stat")
start=$(date +%s.%N)
sleep "$seconds"
read -r -a after < <(cut -d' ' -f14,15 "/proc/$vela/stat")
end=$(date +%s.%N)
peak=$(awk '/VmHWM/ {print $2}' "/proc/$vela/status")
resident=$(awk '/VmRSS/ {print $2}' "/proc/$vela/status")
threads=$(awk '/Threads/ {print $2}' "/proc/$vela/status")
used=$(( (after[0] + after[1]) - (before[0] + before[1]) ))
awk -v used="$used" -v ticks="$ticks" -v start="$start" -v end="$end" -v peak="$peak" -v rss="$resident" \
    -v threads="$threads" 'BEGIN {
    printf "idle title: %.2f %% of one core over %.1f s; resident %.1f MB (peak %.1f MB); %d threads\n",
           100 * used / ticks / (end - start), end - start, rss / 1024, peak / 1024, threads }'
