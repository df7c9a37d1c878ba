#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time on a copy of its seed corpus, as
# many targets at once as there are processors (OSC_JOBS, scripts/lib.sh), so that the budget
# of each target is the same on any machine and only the wall time shrinks with more of them.
# The committed seeds run first, so a fault found once stays found; an input that fails a target
# is kept in BUILD_DIR/fuzz-failures, with the command that replays it.
# usage: scripts/fuzz.sh BUILD_DIR SECONDS_PER_TARGET   (BUILD_DIR from the checkout's top,
# e.g. build-fuzz, the fuzz preset's)
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
build=${1:?build directory}
seconds=${2:-45}
failures="$build/fuzz-failures"
new_scratch

# One target, its log in the scratch folder; its status is the target's.
fuzz_one() {  # TARGET NAME
    local target=$1 name=$2
    mkdir -p "$scratch/$name"
    cp -r "fuzz/corpus/$name/." "$scratch/$name/" 2>/dev/null || true
    # -timeout: any single input that takes seconds means a call that does not end promptly.
    "$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -artifact_prefix="$scratch/$name-" -print_final_stats=1 "$scratch/$name" \
        >"$scratch/$name.log" 2>&1
}

# What one target found, once it has ended.
report() {  # TARGET NAME STATUS
    local target=$1 name=$2 status=$3 artifact
    if [ "$status" -eq 0 ]; then
        grep -E "stat::number_of_executed_units|stat::new_units_added" "$scratch/$name.log" |
            sed "s/^/  $name /" || true
        return 0
    fi
    echo "fuzz target $name failed:" >&2
    tail -n 40 "$scratch/$name.log" >&2
    mkdir -p "$failures"
    for artifact in "$scratch/$name"-*; do
        [ -e "$artifact" ] || continue
        cp "$artifact" "$failures/"
        echo "failing input kept: $failures/$(basename "$artifact")" >&2
        echo "replay it with: $target $failures/$(basename "$artifact")" >&2
    done
    return 1
}

targets=()
for target in "$build"/fuzz/*_fuzz; do
    [ -x "$target" ] && targets+=("$target")
done
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build/fuzz" >&2
    exit 1
fi
echo "fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at once"

status=0
pids=()
names=()
paths=()
# Waits for the oldest running target and reports it.
finish_oldest() {
    local result=0
    wait "${pids[0]}" || result=$?
    report "${paths[0]}" "${names[0]}" "$result" || status=1
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
    paths=("${paths[@]:1}")
}
for target in "${targets[@]}"; do
    [ ${#pids[@]} -lt "$jobs" ] || finish_oldest
    name=$(basename "$target" _fuzz)
    fuzz_one "$target" "$name" &
    pids+=($!)
    names+=("$name")
    paths+=("$target")
done
while [ ${#pids[@]} -gt 0 ]; do
    finish_oldest
done
exit $status
