#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time on a copy of its seed corpus. The
# committed seeds run first, so a fault found once stays found; an input that fails a target is
# kept in BUILD_DIR/fuzz-failures, with the command that replays it.
# usage: scripts/fuzz.sh BUILD_DIR SECONDS_PER_TARGET   (BUILD_DIR from the checkout's top,
# e.g. build-fuzz, the fuzz preset's)
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
build=${1:?build directory}
seconds=${2:-45}
failures="$build/fuzz-failures"
new_scratch
status=0
found=0
for target in "$build"/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    found=$((found + 1))
    name=$(basename "$target" _fuzz)
    mkdir -p "$scratch/$name"
    cp -r "fuzz/corpus/$name/." "$scratch/$name/" 2>/dev/null || true
    echo "fuzzing $name for ${seconds}s"
    # -timeout: any single input that takes seconds means a call that does not end promptly.
    if ! "$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -artifact_prefix="$scratch/$name-" -print_final_stats=1 "$scratch/$name" \
        >"$scratch/$name.log" 2>&1; then
        echo "fuzz target $name failed:" >&2
        tail -n 40 "$scratch/$name.log" >&2
        mkdir -p "$failures"
        for artifact in "$scratch/$name"-*; do
            [ -e "$artifact" ] || continue
            cp "$artifact" "$failures/"
            echo "failing input kept: $failures/$(basename "$artifact")" >&2
            echo "replay it with: $target $failures/$(basename "$artifact")" >&2
        done
        status=1
    else
        grep -E "stat::number_of_executed_units|stat::new_units_added" "$scratch/$name.log" | sed "s/^/  $name /" || true
    fi
done
if [ "$found" -eq 0 ]; then
    echo "no fuzz targets in $build/fuzz" >&2
    exit 1
fi
exit $status
