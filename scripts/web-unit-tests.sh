#!/usr/bin/env bash
# Builds the headless unit tests with Emscripten and runs them under node (the web-tests
# preset, in build-web-tests/), so that they show the core and the simulator computing the
# same pixels in WebAssembly as natively. Installs what is missing; any failure fails the run,
# and so does a test that reports itself skipped or has no timeout.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"

web_prelude
# Each test starts a node of its own: they run side by side.
CTEST_PARALLEL_LEVEL=$jobs run_workflow web-tests
