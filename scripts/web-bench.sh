#!/usr/bin/env bash
# What the web page costs in headless Chromium, beside the native program: the animation step
# at delay 0 in the page and natively, and the page's processor time and frames in every state
# it rests in and while it animates (bench/web_bench.mjs says how each is taken). Builds what
# it needs, serves the page on this machine, prints the figures. A benchmark: it checks no
# budget. `--smoke` makes every run short.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"

bash scripts/install-deps.sh test
web_build_page >/dev/null
web_build_native >/dev/null
web_serve_in_background build-web
node bench/web_bench.mjs "$web_url" build-release/tests/web/step_rate "$@"
