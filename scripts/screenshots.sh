#!/usr/bin/env bash
# Saves PNG pictures of the real program (the first screen, a Lissajous figure, a time-mode
# trace) into the folder given, running it on an X server of its own. Builds in the release
# preset's folder, build-release/.
#
# usage: scripts/screenshots.sh OUT_DIR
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
cmake --preset release >/dev/null
cmake --build --preset release --target oscilloscope screenshots
exec bash scripts/on-private-xvfb.sh build-release/tests/e2e/screenshots "$out"
