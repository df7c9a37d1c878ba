#!/usr/bin/env bash
# Measures, under a private X server, the processor time the real program uses over a window of
# time while it waits at the mode question and while it animates at delay 0, split into the
# presenter's thread (the main thread) and the simulator's thread, plus the resident size.
# usage: scripts/measure-cpu.sh [PROGRAM] [SECONDS]   (needs xvfb and xdotool)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/oscilloscope}")
seconds=${2:-10}
work=$(mktemp -d)
# shellcheck source=scripts/private-xvfb.sh
source scripts/private-xvfb.sh
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb "$work"

"$program" &
app_pid=$!
window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --pid "$app_pid" 2>/dev/null | tail -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no window appeared" >&2; exit 1; }
sleep 1

# Nanoseconds on a processor so far, of one thread.
thread_ns() { awk '{print $1}' "/proc/$app_pid/task/$1/schedstat"; }
simulator_tid() {
    local task
    for task in "/proc/$app_pid/task"/*; do
        task=${task##*/}
        if [ "$task" != "$app_pid" ]; then
            echo "$task"
            return
        fi
    done
}

measure() {
    local label=$1 sim main0 sim0 main1 sim1
    sim=$(simulator_tid)
    main0=$(thread_ns "$app_pid")
    sim0=$(thread_ns "$sim")
    sleep "$seconds"
    main1=$(thread_ns "$app_pid")
    sim1=$(thread_ns "$sim")
    awk -v l="$label" -v m=$((main1 - main0)) -v s=$((sim1 - sim0)) -v t="$seconds" \
        -v rss="$(awk '/VmRSS/ {print $2}' "/proc/$app_pid/status")" 'BEGIN {
        printf "%-28s presenter %6.2f%%  simulator %6.2f%%  together %6.2f%% of one core  (RSS %d KiB)\n",
            l, m / (t * 1e7), s / (t * 1e7), (m + s) / (t * 1e7), rss }'
}

measure "waiting at the mode question"
# Keys go where the pointer is: there is no window manager to give the window the focus.
xdotool mousemove --window "$window" 10 10
xdotool type --delay 40 "g"
xdotool key Return
for value in 0 1 0 1 0 1 90 1 0 100; do
    xdotool type --delay 40 "$value"
    xdotool key Return
done
sleep 1
measure "animating at delay 0"
