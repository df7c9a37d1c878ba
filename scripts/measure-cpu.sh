#!/usr/bin/env bash
# Measures, under a private X server, what the real program costs in each state it rests in and
# while it animates: for every thread, the processor time it used and how often it woke (its
# voluntary and involuntary context switches, from /proc), over a window of time in each of
#   the mode question, a number prompt, animating at delay 0, the pause, the end message,
# then presses a key at the end message and checks that the program ends with status 0.
# Threads are named by role: the presenter is the main thread, the simulator the other thread
# of the program's own name; any other thread (one the window system's library started) is
# listed under its own name. The resident size is given for each state.
# usage: scripts/measure-cpu.sh [PROGRAM] [SECONDS]   (needs xvfb and xdotool)
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
program=$(realpath "${1:-build/oscilloscope}")
seconds=${2:-10}
new_scratch
app_pid=""
end_program() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
}
at_exit end_program

start_private_xvfb "$scratch"

"$program" &
app_pid=$!
window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --pid "$app_pid" 2>/dev/null | tail -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no window appeared" >&2; exit 1; }
sleep 1

# One line per thread: id, role, nanoseconds on a processor so far, context switches so far.
sample() {
    local task tid comm ns switches main_comm
    main_comm=$(cat "/proc/$app_pid/comm")
    for task in "/proc/$app_pid/task"/*; do
        tid=${task##*/}
        comm=$(cat "$task/comm" 2>/dev/null) || continue
        ns=$(awk '{print $1}' "$task/schedstat" 2>/dev/null) || continue
        switches=$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n}' \
            "$task/status" 2>/dev/null) || continue
        if [ "$tid" = "$app_pid" ]; then
            comm=presenter
        elif [ "$comm" = "$main_comm" ]; then
            comm=simulator
        fi
        echo "$tid ${comm// /_} $ns $switches"
    done
}

measure() {
    local label=$1 rss
    sample >"$scratch/before"
    sleep "$seconds"
    sample >"$scratch/after"
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$app_pid/status")
    # A thread that began during the window counts from zero; one that ended is left out.
    awk -v label="$label" -v t="$seconds" -v rss="$rss" '
        FNR == NR { ns0[$1] = $3; sw0[$1] = $4; next }
        {
            ns = $3 - ns0[$1]; sw = $4 - sw0[$1]
            line = line sprintf("  %s %.2f%% %.1f/s", $2, ns / (t * 1e7), sw / t)
            total_ns += ns; total_sw += sw
        }
        END {
            printf "%-24s process %6.2f%% %6.1f wake-ups/s |%s  (RSS %d KiB)\n",
                label, total_ns / (t * 1e7), total_sw / t, line, rss
        }' "$scratch/before" "$scratch/after"
}

key() { xdotool key --delay 40 "$@"; }
type_text() { xdotool type --delay 40 "$1"; }

measure "mode question"
# Keys go where the pointer is: there is no window manager to give the window the focus.
xdotool mousemove --window "$window" 10 10
type_text "g"
key Return
sleep 1
measure "number prompt"
# An x-y ellipse at delay 0 with 1000 points a cycle: 50000 cycles last far longer than the
# measurements, so the animation cannot end by itself before the pause.
for value in 0 1 0 1 0 1 90 1 0 1000; do
    type_text "$value"
    key Return
done
sleep 1
measure "animating at delay 0"
type_text "p"
sleep 1
measure "pause"
type_text "x"
sleep 0.5
type_text "q"
sleep 1
measure "end message"
type_text "a"
status=0
for _ in $(seq 1 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    echo "the program did not end on a key at the end message" >&2
    exit 1
fi
wait "$app_pid" || status=$?
app_pid=""
echo "ended on a key at the end message with status $status"
[ "$status" -eq 0 ]
