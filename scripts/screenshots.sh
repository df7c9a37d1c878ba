#!/usr/bin/env bash
# Saves PNG pictures of the real program (the first screen, a Lissajous figure, a time-mode
# trace) into the folder given, running it on an X server of its own. Builds in the release
# preset's folder, build-release/.
#
# usage: scripts/screenshots.sh OUT_DIR
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
take_out_dir "$@"

bash scripts/install-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release --target oscilloscope screenshots
exec bash scripts/on-private-xvfb.sh build-release/tests/e2e/screenshots "$out"
