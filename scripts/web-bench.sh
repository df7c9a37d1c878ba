#!/usr/bin/env bash
# What the web page costs in headless Chromium, beside the native program: the animation step
# at delay 0 in the page and natively, and the page's processor time and frames in every state
# it rests in and while it animates (bench/web_bench.mjs says how each is taken). Builds what
# it needs, serves the page on this machine, prints the figures. A benchmark: it checks no
# budget. `--smoke` makes every run short.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh test
jobs=${OSC_JOBS:-$(nproc)}
bash scripts/web-build.sh -DOSC_BUILD_BENCH=ON >/dev/null
cmake -S "$root" -B build -DCMAKE_BUILD_TYPE=Release -DOSC_WERROR=ON -DOSC_BUILD_TESTS=ON \
    -DOSC_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$jobs" --target step_rate >/dev/null

# shellcheck source=scripts/web-env.sh
source scripts/web-env.sh
web_serve_in_background build-web
node bench/web_bench.mjs "$web_url" build/tests/web/step_rate "$@"
