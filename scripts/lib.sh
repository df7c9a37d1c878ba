# shellcheck shell=bash
# Sourced first by every script here: moves to the checkout's top folder and sets up what the
# scripts share. The builds themselves are CMake presets (CMakePresets.json), each in a binary
# folder of its own, so that no script reconfigures another's build.
#
#   root          the checkout's top folder, also the current folder
#   caller_dir    the folder the script was started from, for arguments that name files there
#   take_out_dir OUT_DIR
#                 for a script whose one argument is a folder to write into: makes it and sets
#                 out to its full path
#   jobs          how many compile jobs and tests run at once: OSC_JOBS, or the processors this
#                 process may use; exported as CMAKE_BUILD_PARALLEL_LEVEL and
#                 CTEST_PARALLEL_LEVEL, which `cmake --build`, `ctest` and `cmake --workflow`
#                 follow
#   new_scratch   makes the folder $scratch, removed on exit
#   at_exit CMD   runs CMD on exit, before the X server and the web server stop
#   run_workflow PRESET
#                 configures, builds and runs the tests of PRESET, and fails unless every
#                 selected test ran and passed and has a timeout
# and, from the files it sources, start_private_xvfb and stop_private_xvfb (private-xvfb.sh),
# web_prelude, web_build_page, web_build_native and web_serve_in_background (web-env.sh).

caller_dir=$PWD
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# nproc counts the processors this process may run on.
jobs=${OSC_JOBS:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
# The end-to-end tests spend most of their time waiting for pictures, each on a display of its
# own, and their patience grows with the load: run side by side, they take a fraction of the
# time they take one after another, most of all on a machine of few processors.
export CTEST_PARALLEL_LEVEL=$jobs

# shellcheck source=scripts/private-xvfb.sh
source "$root/scripts/private-xvfb.sh"
# shellcheck source=scripts/web-env.sh
source "$root/scripts/web-env.sh"

scratch=""
exit_commands=()

take_out_dir() {
    if [ $# -ne 1 ]; then
        echo "usage: $0 OUT_DIR" >&2
        exit 2
    fi
    out=$(cd "$caller_dir" && mkdir -p "$1" && cd "$1" && pwd)
}

# TEMPLATE, if given, is mktemp's, for a folder elsewhere than the usual temporary one.
new_scratch() {
    scratch=$(mktemp -d ${1:+"$1"})
}

at_exit() {
    exit_commands+=("$1")
}

lib_cleanup() {
    local command
    for command in "${exit_commands[@]}"; do
        eval "$command"
    done
    stop_private_xvfb
    web_stop_server
    # --one-file-system: a folder that held a mounted root must not take the mounts with it.
    if [ -n "$scratch" ]; then
        rm -rf --one-file-system "$scratch"
    fi
}
trap lib_cleanup EXIT

# Runs the preset's workflow without any display, so that no test can lean on one, then checks
# what its test step reported (scripts/check-reports.py): a failing test, one that reports
# itself skipped or did not run, one without a timeout, or no test at all fails. Every test
# preset writes its JUnit report to ctest-junit.xml in its binary folder, build-<preset>.
run_workflow() {
    local preset=$1 status=0
    local report="$root/build-$preset/ctest-junit.xml"
    rm -f "$report"
    env -u DISPLAY cmake --workflow --preset "$preset" || status=$?
    if [ ! -f "$report" ]; then
        echo "$preset: no test report in $report" >&2
        return 1
    fi
    # The listing goes through the preset's own filter; its report must not replace the run's.
    ctest --preset "$preset" --show-only=json-v1 --output-junit "$report.listing.xml" \
        >"$report.json"
    python3 scripts/check-reports.py ctest "$report.json" "$report" || status=1
    return $status
}
