#!/usr/bin/env bash
# Saves a picture of the web page in headless Chromium into the folder given, as browser.png:
# builds the page, serves it on this machine and drives the browser to a Lissajous figure.
#
# usage: scripts/web-screenshot.sh OUT_DIR
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
take_out_dir "$@"

bash scripts/install-deps.sh test
web_build_page
web_serve_in_background build-web
node tests/web/screenshot.mjs "$web_url" "$out/browser.png"
echo "Saved $out/browser.png"
