#!/usr/bin/env bash
# Builds the program as a web page with Debian's Emscripten: installs what is missing, then
# puts the page in build-web/ (index.html and oscilloscope.js, which holds the program, and
# the two in one file, oscilloscope.html), with its build trees in build-web/cmake and
# build-web/host.
# Arguments go to the configuration, e.g. -DOSC_BUILD_BENCH=ON for the page's benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=scripts/web-env.sh
source scripts/web-env.sh

bash scripts/install-deps.sh web

jobs=${OSC_JOBS:-$(nproc)}
out=build-web
web_toolchain_env
web_host_font_embed "$out/host" "$jobs"

emcmake cmake -S "$root" -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release -DOSC_WERROR=ON \
    -DOSC_BUILD_TESTS=OFF -DOSC_WEB_OUTPUT_DIR="$root/$out" \
    -DOSC_HOST_FONT_EMBED="$root/$out/host/font_embed" "$@" >/dev/null
cmake --build "$out/cmake" -j"$jobs"
echo "The page is in $out/: $out/oscilloscope.html opens alone, with no server;" \
    "bash scripts/web-serve.sh serves $out/index.html."
