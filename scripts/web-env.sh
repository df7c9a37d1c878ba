# shellcheck shell=bash
# Sourced through scripts/lib.sh by the scripts that build or serve the web page. Debian's
# Emscripten, the path to Debian's acorn that its JavaScript tools need, and the node that runs
# the tests are set in the presets (CMakePresets.json).

# What every WebAssembly build needs first: the packages, and the font converter built for the
# host (the web-host preset, in build-web-host/), since the build runs it.
web_prelude() {
    bash scripts/install-deps.sh web
    cmake --workflow --preset web-host >/dev/null
}

# The page, in build-web/ (the web preset).
web_build_page() {
    web_prelude
    cmake --workflow --preset web
}

# The native side of the page's checks, in the release preset's folder:
# build-release/tests/web/reference_picture and build-release/tests/web/step_rate.
web_build_native() {
    cmake --preset release >/dev/null
    cmake --build --preset web-native
}

# Serves DIR on a free port in the background, as scripts/web-serve.sh does, until
# web_stop_server (which scripts/lib.sh calls on exit); sets web_url to its address and
# web_server_pid to the server's process.
web_serve_in_background() {
    local dir=$1 log
    log=$(mktemp)
    bash scripts/web-serve.sh "$dir" 0 >"$log" 2>&1 &
    web_server_pid=$!
    web_url=
    for _ in $(seq 100); do
        web_url=$(grep -o 'http://[^ ]*' "$log" || true)
        [ -n "$web_url" ] && break
        kill -0 "$web_server_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$web_url" ]; then
        echo "the server did not start:" >&2
        cat "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
    echo "Serving $dir at $web_url"
}

web_stop_server() {
    if [ -n "${web_server_pid:-}" ]; then
        kill "$web_server_pid" 2>/dev/null || true
        wait "$web_server_pid" 2>/dev/null || true
        web_server_pid=
    fi
}
