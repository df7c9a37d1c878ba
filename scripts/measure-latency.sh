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
# shellcheck source=scripts/private-xvfb.sh
source scripts/private-xvfb.sh
cleanup() {
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb "$work"
"$program" "$cycles"
