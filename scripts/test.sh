#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit and flow tests, the
# end-to-end tests of the real program, each on an X server of its own, the same again under
# the address/undefined-behaviour and the thread sanitizers, bounded fuzzing runs, a short run
# of every benchmark and the web page in three browser engines, all of it on a fresh minimal
# Debian 12 that holds only what the project installs, after the README's commands have been
# tried there. Any failure, sanitizer report, benchmark error or test that reports itself
# skipped fails the run, and so does a stage that finds nothing to check.
#
# Each build is a CMake preset with a binary folder of its own (CMakePresets.json); a stage runs
# its preset's workflow and adds what CMake cannot do: the static checks, the fuzzing runs, the
# web page in a browser, the fresh root, and the check that every stage tested something.
#
# By default the one stage here is fresh-root, which runs the others in its fresh root through
# this command. OSC_TEST_STAGES names stages to run on this machine instead, in that order
# (fresh-root among them then tries only the README's commands); OSC_JOBS sets how many jobs
# run at once (default: the processors this process may use); OSC_FUZZ_SECONDS bounds each fuzz
# target.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"

bash scripts/install-deps.sh test

test_stages="lint release asan tsan fuzz bench web"
all_stages="$test_stages fresh-root"
if [ -n "${OSC_TEST_STAGES:-}" ]; then
    stages=$OSC_TEST_STAGES
    fresh_root_stages=""
else
    stages=fresh-root
    fresh_root_stages=$test_stages
fi
new_scratch

# Sanitizer reports end the process with a status of their own, distinct from the program's
# status 1 for a lost display and from a failing test's, so that a test expecting status 1
# cannot mistake a report for it. Leaks count too, with the address sanitizer's status: the
# leak checker would set the same one for both, so LSAN_OPTIONS sets none.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:exitcode=81
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=82
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:exitcode=83:suppressions=$root/tests/tsan.supp"

stage_lint() {
    # Layout, on every C++ source in the repository.
    local sources=()
    mapfile -t sources < <(git ls-files '*.cpp' '*.hpp')
    [ ${#sources[@]} -gt 0 ] || { echo "lint: no sources found" >&2; return 1; }
    clang-format --dry-run --Werror "${sources[@]}"
    echo "clang-format: ${#sources[@]} files"
    # The scripts parse.
    local scripts=()
    mapfile -t scripts < <(git ls-files '*.sh' .ci/run)
    for script in "${scripts[@]}"; do
        bash -n "$script"
    done
    echo "bash -n: ${#scripts[@]} scripts"

    # The static checks, on every translation unit: a clang build with the tests, benchmarks
    # and fuzz targets holds them all in one compile database; only the generated font must
    # exist.
    cmake --workflow --preset lint >/dev/null
    local units=()
    mapfile -t units < <(git ls-files '*.cpp')
    python3 scripts/check-reports.py compile-database build-lint/compile_commands.json \
        "${units[@]}"
    # One regular expression per file, its path escaped: the checkout's path may hold any
    # character, and an unescaped one would quietly match nothing.
    local patterns=() unit
    for unit in "${units[@]}"; do
        patterns+=("^$(printf '%s' "$root/$unit" | sed 's/[^[:alnum:]_/-]/\\&/g')\$")
    done
    run-clang-tidy-14 -p build-lint -quiet -j "$jobs" "${patterns[@]}" >"$scratch/tidy.log" 2>&1 || {
        grep -E "warning:|error:" "$scratch/tidy.log" >&2 || cat "$scratch/tidy.log" >&2
        return 1
    }
    echo "clang-tidy: ${#units[@]} files"
}

stage_release() {
    run_workflow release
}

stage_asan() {
    run_workflow asan
}

# Only the tests labelled threads: the unit tests and the end-to-end suites named *Threads*.
stage_tsan() {
    run_workflow tsan
}

# The seeds of every target first, through ctest, then each target fuzzes for a bounded time.
stage_fuzz() {
    run_workflow fuzz
    bash scripts/fuzz.sh build-fuzz "${OSC_FUZZ_SECONDS:-45}"
}

# A short pass of every benchmark and of a whole animation in the window backend.
stage_bench() {
    run_workflow bench
}

stage_web() {
    bash scripts/web-test.sh
}

stage_fresh-root() {
    cmake --preset release >/dev/null
    cmake --build --preset release --target first_screen_check
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo --preserve-env=TMPDIR,OSC_FRESH_ROOT_DROP,OSC_FRESH_ROOT_SELF_TEST_DROP,OSC_FRESH_ROOT_SECONDS,OSC_FRESH_ROOT_CACHE,OSC_JOBS,OSC_FUZZ_SECONDS)
    "${as_root[@]}" bash scripts/fresh-root.sh build-release/tests/e2e/first_screen_check \
        "$fresh_root_stages"
}

# The whole run in one function, and its call and the exit on one line, so that bash has read
# all of it before the run starts: an edit to this file during a run cannot change that run.
main() {
    local stage start times=()
    for stage in $stages; do
        if ! declare -F "stage_$stage" >/dev/null; then
            echo "unknown stage $stage (stages: $all_stages)" >&2
            return 2
        fi
    done
    for stage in $stages; do
        echo "=== $stage ==="
        start=$SECONDS
        "stage_$stage"
        times+=("$stage $((SECONDS - start)) s")
    done
    echo "All tests passed. Time per stage:"
    printf '  %s\n' "${times[@]}"
}
main; exit
