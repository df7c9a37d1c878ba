#!/usr/bin/env bash
# Runs a whole animation at delay 0 in the real window backend under a private X server and
# prints how long it took, the delay from drawing to screen of the frames and the presenter's
# processor time (bench/animation_run.cpp says how). Needs a build with the benchmarks, e.g.
# `cmake --workflow --preset bench`.
# usage: scripts/measure-latency.sh [CYCLES] [BUILD_DIR]   (default 50000 cycles, build-bench/)
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
cycles=${1:-50000}
exec bash scripts/on-private-xvfb.sh "${2:-build-bench}/bench/animation_run" "$cycles"
