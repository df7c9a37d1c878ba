#!/usr/bin/env bash
# The web page in real browsers, and the core in WebAssembly. Builds the page as the README
# does, serves it, and drives headless browsers through it with real key events and touches,
# comparing its canvas with the pictures of the headless core built natively (tests/web): the
# page's checks in Chromium, Firefox and WebKit (WebKit on an X server of its own), each with
# the page served plainly, served isolated, opened from disk, and the one file from disk, Back
# to it from elsewhere and copies of it saved as a browser saves them; in each engine both
# forms under a careful host's security policy and inside a frame, and in WebKit zoomed out; in
# Chromium what the page adds there (its placement, full screen, the keys it takes) and what
# it does for every user (touch, the phone's messages, what assistive technology reads
# against the core's text, a hidden page); what the page says where it cannot run. Then builds the headless unit tests
# with Emscripten and runs them under node; then a short run of the page's benchmark, so that
# it keeps working. Installs what is missing; any failure fails the run, and so does a missing
# browser or node. OSC_JOBS limits the compile jobs.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"

bash scripts/install-deps.sh test
web_build_page
web_build_native
web_serve_in_background build-web

reference=build-release/tests/web/reference_picture
artefacts=build-release/web-artefacts
rm -rf "$artefacts"
node tests/web/page_tests.mjs "$web_url" "$reference" "$artefacts/page"
node tests/web/everyone_tests.mjs "$web_url" "$reference" "$artefacts/everyone"

new_scratch
start_private_xvfb "$scratch"
node tests/web/engine_tests.mjs build-web "$reference" \
    "$artefacts/engines"
stop_private_xvfb
node tests/web/message_tests.mjs build-web

bash scripts/web-unit-tests.sh

node bench/web_bench.mjs "$web_url" build-release/tests/web/step_rate --smoke >/dev/null
echo "The page's benchmark ran."
