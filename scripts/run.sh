#!/usr/bin/env bash
# Installs what is missing, builds the simulator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DOSC_BUILD_TESTS=OFF -DOSC_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)" --target oscilloscope
exec build/oscilloscope
