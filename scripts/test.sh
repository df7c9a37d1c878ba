#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit and flow tests, the
# end-to-end tests of the real program under a private X server, the same again under the
# address/undefined-behaviour and the thread sanitizers, bounded fuzzing runs and a smoke run
# of the benchmarks, and the web page in a headless browser. Any failure or sanitizer report
# fails the run.
#
# OSC_TEST_STAGES picks stages (default: "lint release asan tsan fuzz bench web"); OSC_FUZZ_SECONDS
# bounds each fuzz target (default 45).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh test

stages=${OSC_TEST_STAGES:-lint release asan tsan fuzz bench web}
# As many jobs as there are processors for this process, which a container's quota may hold
# below the count nproc sees.
# OSC_JOBS overrides it.
jobs=$(nproc)
quota=max
period=0
if [ -r /sys/fs/cgroup/cpu.max ]; then
    read -r quota period </sys/fs/cgroup/cpu.max || true
elif [ -r /sys/fs/cgroup/cpu/cpu.cfs_quota_us ]; then
    quota=$(cat /sys/fs/cgroup/cpu/cpu.cfs_quota_us)
    period=$(cat /sys/fs/cgroup/cpu/cpu.cfs_period_us)
fi
if [ "$quota" != "max" ] && [ "$quota" -gt 0 ] 2>/dev/null && [ "$period" -gt 0 ]; then
    allowed=$(((quota + period - 1) / period))
    [ "$allowed" -lt "$jobs" ] && jobs=$allowed
fi
jobs=${OSC_JOBS:-$jobs}
scratch=$(mktemp -d)
# shellcheck source=scripts/private-xvfb.sh
source scripts/private-xvfb.sh

cleanup() {
    stop_private_xvfb
    rm -rf "$scratch"
}
trap cleanup EXIT

configure_and_build() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DOSC_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
}

run_ctest() {
    local dir=$1
    shift
    ctest --test-dir "$dir" --output-on-failure --no-tests=error "$@"
}

start_private_xvfb "$scratch"
echo "Xvfb $xvfb_pid on $DISPLAY"

# Sanitizer reports end the process with a failure; leaks count too.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"

for stage in $stages; do
    echo "=== $stage ==="
    case "$stage" in
        lint)
            # Layout and the static checks, on every source the project owns.
            git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run --Werror
            # The release build's configuration serves; only the generated font must exist.
            cmake -S "$root" -B build -DCMAKE_BUILD_TYPE=Release -DOSC_WERROR=ON -DOSC_BUILD_BENCH=ON >/dev/null
            cmake --build build -j"$jobs" --target generated_sources >/dev/null
            run-clang-tidy-14 -p build -quiet -j "$jobs" \
                "$root/(display|simulator|tests|bench|tools|web)/|$root/main.cpp" >"$scratch/tidy.log" 2>&1 || {
                grep -E "warning:|error:" "$scratch/tidy.log" >&2 || cat "$scratch/tidy.log" >&2
                exit 1
            }
            ;;
        release)
            configure_and_build build -DOSC_BUILD_BENCH=ON
            run_ctest build
            ;;
        asan)
            configure_and_build build-asan -DOSC_SANITIZE=address,undefined
            run_ctest build-asan
            ;;
        tsan)
            configure_and_build build-tsan -DOSC_SANITIZE=thread
            run_ctest build-tsan -L threads
            ;;
        fuzz)
            if [ -d fuzz ]; then
                CC=clang CXX=clang++ configure_and_build build-fuzz -DOSC_BUILD_FUZZ=ON -DOSC_BUILD_TESTS=OFF
                bash scripts/fuzz.sh build-fuzz "${OSC_FUZZ_SECONDS:-45}"
            fi
            ;;
        bench)
            if [ -d bench ]; then
                configure_and_build build -DOSC_BUILD_BENCH=ON
                for bench in build/bench/*_bench; do
                    [ -x "$bench" ] || continue
                    "$bench" --benchmark_min_time=0.01 >/dev/null
                done
                # A short whole animation in the window backend, on the X server started above.
                build/bench/animation_run 2000 >/dev/null
            fi
            ;;
        web)
            OSC_JOBS=$jobs bash scripts/web-test.sh
            ;;
        *)
            echo "unknown stage $stage" >&2
            exit 2
            ;;
    esac
done
echo "All tests passed."
