#!/usr/bin/env bash
# How soon a key shows, and how evenly the frames come while the beam moves: on the desktop,
# the real program under a private X server (bench/key_latency.cpp), and in the web page, in a
# headless Chromium (bench/key_latency.mjs). Builds what it needs (the bench preset and the
# page), prints the figures and checks no budget.
# usage: scripts/measure-key-latency.sh [KEYS [PAUSES [SECONDS]]]   (default 100 100 5)
#   OSC_PROGRAM names another desktop program to measure, OSC_PAGE_DIR another built page (a
#   folder like build-web/); OSC_MEASURE=desktop or page measures only the one.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
counts=("${1:-100}" "${2:-100}" "${3:-5}")
what=${OSC_MEASURE:-desktop page}

if [[ " $what " == *" desktop "* ]]; then
    cmake --preset bench >/dev/null
    cmake --build --preset bench --target key_latency oscilloscope >/dev/null
    program=$(cd "$caller_dir" && realpath "${OSC_PROGRAM:-$root/build-bench/oscilloscope}")
    echo "Desktop: $program"
    bash scripts/on-private-xvfb.sh build-bench/bench/key_latency "$program" "${counts[@]}"
fi

if [[ " $what " == *" page "* ]]; then
    page_dir=${OSC_PAGE_DIR:-}
    if [ -z "$page_dir" ]; then
        web_build_page >/dev/null
        page_dir=build-web
    fi
    page_dir=$(cd "$caller_dir" && realpath "$page_dir")
    web_serve_in_background "$page_dir"
    echo "Page: $page_dir"
    node bench/key_latency.mjs "$web_url" "${counts[@]}"
fi
