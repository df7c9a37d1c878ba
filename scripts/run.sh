#!/usr/bin/env bash
# Installs what is missing, builds the simulator (the program preset, in build/, the folder the
# README's build by hand uses too) and starts it.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
bash scripts/install-deps.sh run
cmake --workflow --preset program
exec build/oscilloscope
