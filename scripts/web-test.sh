#!/usr/bin/env bash
# The web page in a real browser, and the core in WebAssembly. Builds the page as the README
# does, serves it, and drives a headless Chromium through it with real key events and touches,
# comparing its canvas with the pictures of the headless core built natively and what
# assistive technology reads with the core's text (tests/web); then builds the
# headless unit tests with Emscripten and runs them under node; then a short run of the page's
# benchmark, so that it keeps working. Installs what is missing; any failure fails the run,
# and so does a missing browser or node. OSC_JOBS limits the compile jobs.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"

bash scripts/install-deps.sh test
web_build_page
web_build_native
web_serve_in_background build-web

artefacts=build-release/web-artefacts
rm -rf "$artefacts"
node tests/web/page_tests.mjs "$web_url" build-release/tests/web/reference_picture "$artefacts"
node tests/web/everyone_tests.mjs "$web_url" build-release/tests/web/reference_picture "$artefacts/everyone"

bash scripts/web-unit-tests.sh

node bench/web_bench.mjs "$web_url" build-release/tests/web/step_rate --smoke >/dev/null
echo "The page's benchmark ran."
