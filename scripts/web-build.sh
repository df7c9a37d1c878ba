#!/usr/bin/env bash
# Builds the program as a web page with Debian's Emscripten: installs what is missing, then
# puts the page in build-web/ (index.html with its script index.js and its style index.css,
# icon.svg and oscilloscope.js, which holds the program, and all of it in one file,
# oscilloscope.html; bench/ holds the page's benchmark, which the page does not need), with its
# build tree in build-web/cmake and the host's font converter in build-web-host/.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"

web_build_page
echo "The page is in build-web/: build-web/oscilloscope.html opens alone, with no server;" \
    "bash scripts/web-serve.sh serves build-web/index.html."
