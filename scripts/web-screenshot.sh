#!/usr/bin/env bash
# Saves a picture of the web page in headless Chromium into the folder given, as browser.png:
# builds the page, serves it on this machine and drives the browser to a Lissajous figure.
#
# usage: scripts/web-screenshot.sh OUT_DIR
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 OUT_DIR" >&2
    exit 2
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"

bash scripts/install-deps.sh test
web_build_page
web_serve_in_background build-web
node tests/web/screenshot.mjs "$web_url" "$out/browser.png"
echo "Saved $out/browser.png"
