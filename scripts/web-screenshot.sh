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
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test
bash scripts/web-build.sh
# shellcheck source=scripts/web-env.sh
source scripts/web-env.sh
web_serve_in_background build-web
node tests/web/screenshot.mjs "$web_url" "$out/browser.png"
echo "Saved $out/browser.png"
