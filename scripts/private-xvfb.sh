# shellcheck shell=bash
# Sourced by the scripts that run the program on an X server of their own.
#
# start_private_xvfb DIR starts Xvfb on a display number it picks itself, noting the number in
# DIR, and exports DISPLAY once the server takes connections; xvfb_pid holds its process id.
# stop_private_xvfb ends that server, if it still runs. Both leave every other process alone.

xvfb_pid=""

start_private_xvfb() {
    local number_file="$1/display" number
    : >"$number_file"
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$number_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 150); do
        if grep -q '^[0-9][0-9]*$' "$number_file" 2>/dev/null; then
            number=$(head -n 1 "$number_file")
            export DISPLAY=":$number"
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "Xvfb did not start" >&2
    return 1
}

stop_private_xvfb() {
    if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    xvfb_pid=""
}
