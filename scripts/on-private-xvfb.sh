#!/usr/bin/env bash
# Runs a command on an X server of its own (scripts/private-xvfb.sh), which ends with it; the
# command's status is the script's. ctest runs the window backend's benchmark through it.
# usage: scripts/on-private-xvfb.sh COMMAND [ARGUMENT...]
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }
command=$1
shift
# A relative path names a file from the caller's folder, which the library has left.
if [[ $command == */* && $command != /* ]]; then
    command=$caller_dir/$command
fi

new_scratch
start_private_xvfb "$scratch"
"$command" "$@"
