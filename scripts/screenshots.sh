#!/usr/bin/env bash
# Saves PNG pictures of the real program (the first screen, a Lissajous figure, a time-mode
# trace) into the folder given, running it on an X server of its own.
#
# usage: scripts/screenshots.sh OUT_DIR
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 OUT_DIR" >&2
    exit 2
fi
out=$1
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DOSC_BUILD_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)" --target oscilloscope screenshots
mkdir -p "$out"

scratch=$(mktemp -d)
# shellcheck source=scripts/private-xvfb.sh
source scripts/private-xvfb.sh
cleanup() {
    stop_private_xvfb
    rm -rf "$scratch"
}
trap cleanup EXIT

start_private_xvfb "$scratch"
build/tests/e2e/screenshots "$out"
