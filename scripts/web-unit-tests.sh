#!/usr/bin/env bash
# Builds the headless unit tests with Emscripten and runs them under node, so that they show
# the core and the simulator computing the same pixels in WebAssembly as natively. Installs
# what is missing; builds the font converter for the host in build-web-tests/host, since it
# runs during the build, then the tests in build-web-tests; any failure fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=scripts/web-env.sh
source scripts/web-env.sh

bash scripts/install-deps.sh web

jobs=${OSC_JOBS:-$(nproc)}
out=build-web-tests
web_toolchain_env
web_host_font_embed "$out/host" "$jobs"

emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DOSC_WERROR=ON \
    -DOSC_BUILD_TESTS=ON -DOSC_HOST_FONT_EMBED="$root/$out/host/font_embed" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
cmake --build "$out" -j"$jobs"
# As in scripts/test.sh: a test that reports itself skipped, or has no timeout, fails the run.
report="$root/$out/ctest-report"
ctest --test-dir "$out" --show-only=json-v1 >"$report.json"
status=0
ctest --test-dir "$out" --output-on-failure --no-tests=error -j"$jobs" \
    --output-junit "$report.xml" || status=$?
python3 scripts/check-reports.py ctest "$report.json" "$report.xml" || status=1
exit $status
