#!/usr/bin/env bash
# The web page in a real browser, and the core in WebAssembly. Builds the page as the README
# does, serves it, and drives a headless Chromium through it with real key events and touches,
# comparing its canvas with the pictures of the headless core built natively and what
# assistive technology reads with the core's text (tests/web); then builds the
# headless unit tests with Emscripten and runs them under node; then a short run of the page's
# benchmark, so that it keeps working. Installs what is missing; any failure fails the run,
# and so does a missing browser or node. OSC_JOBS limits the compile jobs.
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
node tests/web/everyone_tests.mjs "$url" build/tests/web/reference_picture "$artefacts/everyone"

bash scripts/web-unit-tests.sh

node bench/web_bench.mjs "$url" build/tests/web/step_rate --smoke >/dev/null
echo "The page's benchmark ran."
