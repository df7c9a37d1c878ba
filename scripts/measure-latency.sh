#!/usr/bin/env bash
# Runs a whole animation at delay 0 in the real window backend under a private X server and
# prints how long it took, the delay from drawing to screen of the frames and the presenter's
# processor time (bench/animation_run.cpp says how). Needs a build with -DOSC_BUILD_BENCH=ON.
# usage: scripts/measure-latency.sh [CYCLES] [BUILD_DIR]   (default 50000 cycles, build/)
set -euo pipefail
cd "$(dirname "$0")/.."
cycles=${1:-50000}
program=$(realpath "${2:-build}/bench/animation_run")
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
"$program" "$cycles"
