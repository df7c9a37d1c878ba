#!/usr/bin/env bash
# Builds the headless unit tests with Emscripten and runs them under node, so that they show
# the core and the simulator computing the same pixels in WebAssembly as natively. Installs
# what is missing; builds the font converter for the host in build-web-tests/host, since it
# runs during the build, then the tests in build-web-tests; any failure fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh web

jobs=${OSC_JOBS:-$(nproc)}
out=build-web-tests
# Debian's emcc runs its JavaScript tools on the machine's node, which finds Debian's acorn only
# when told where its modules are.
acorn=$(dpkg -L node-acorn | grep -m1 '/acorn/package\.json$')
NODE_PATH="$(dirname "$(dirname "$acorn")")${NODE_PATH:+:$NODE_PATH}"
export NODE_PATH
node=$(command -v node)

cmake -S "$root" -B "$out/host" -DCMAKE_BUILD_TYPE=Release -DOSC_WERROR=ON \
    -DOSC_BUILD_TESTS=OFF >/dev/null
cmake --build "$out/host" -j"$jobs" --target font_embed

emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DOSC_WERROR=ON \
    -DOSC_HOST_FONT_EMBED="$root/$out/host/font_embed" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$node" >/dev/null
cmake --build "$out" -j"$jobs"
ctest --test-dir "$out" --output-on-failure --no-tests=error -j"$jobs"
