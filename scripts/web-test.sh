#!/usr/bin/env bash
# The web page in real browsers, and the core in WebAssembly. Builds the page as the README
# does, serves it, and drives a headless Chromium through it with real key events, comparing
# its canvas with the pictures of the headless core built natively (tests/web); runs the
# page's checks in Chromium, Firefox and WebKit (WebKit on an X server of its own), each with
# the page served plainly, served isolated, opened from disk, and the one file from disk; checks
# what the page says where it cannot run; then builds the headless unit tests with Emscripten
# and runs them under node; then a short run of the page's benchmark, so that it keeps working.
# Installs what is missing; any failure fails the run, and so does a missing browser or node.
# OSC_JOBS limits the compile jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh test
jobs=${OSC_JOBS:-$(nproc)}

bash scripts/web-build.sh -DOSC_BUILD_BENCH=ON
# The native side: the reference pictures and the native step rate, in the release build.
cmake -S "$root" -B build -DCMAKE_BUILD_TYPE=Release -DOSC_WERROR=ON -DOSC_BUILD_TESTS=ON \
    -DOSC_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$jobs" --target reference_picture step_rate

# shellcheck source=scripts/web-env.sh
source scripts/web-env.sh
web_serve_in_background build-web
url=$web_url

artefacts=build/web-artefacts
rm -rf "$artefacts"
node tests/web/page_tests.mjs "$url" build/tests/web/reference_picture "$artefacts"

# shellcheck source=scripts/private-xvfb.sh
source scripts/private-xvfb.sh
xvfb_dir=$(mktemp -d)
trap 'stop_private_xvfb; rm -rf "$xvfb_dir"; web_stop_server' EXIT
start_private_xvfb "$xvfb_dir"
node --experimental-websocket --no-warnings tests/web/engine_tests.mjs build-web \
    build/tests/web/reference_picture "$artefacts"
stop_private_xvfb
node tests/web/message_tests.mjs build-web

bash scripts/web-unit-tests.sh

node bench/web_bench.mjs "$url" build/tests/web/step_rate --smoke >/dev/null
echo "The page's benchmark ran."
