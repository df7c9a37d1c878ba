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
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target oscilloscope screenshots
mkdir -p "$out"

scratch=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# A private X server on a display number it picks itself.
Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$scratch/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 150); do
    if grep -q '^[0-9][0-9]*$' "$scratch/display" 2>/dev/null; then
        break
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if ! grep -q '^[0-9][0-9]*$' "$scratch/display" 2>/dev/null; then
    echo "Xvfb did not start" >&2
    exit 1
fi

DISPLAY=":$(head -n 1 "$scratch/display")" build/tests/e2e/screenshots "$out"
