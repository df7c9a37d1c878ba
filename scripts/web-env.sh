# Sourced by the scripts that build with Emscripten. Sets up Debian's emcc and builds the font
# converter for the host, since it runs during the build.

# Debian's emcc runs its JavaScript tools on the machine's node, which finds Debian's acorn only
# when told where its modules are.
web_toolchain_env() {
    local acorn
    # All of dpkg's list is read: stopping early would end dpkg with SIGPIPE.
    acorn=$(dpkg -L node-acorn | grep '/acorn/package\.json$')
    acorn=${acorn%%$'\n'*}
    NODE_PATH="$(dirname "$(dirname "$acorn")")${NODE_PATH:+:$NODE_PATH}"
    export NODE_PATH
}

# Builds tools/font_embed with the host's compiler in DIR; its path is "$DIR/font_embed".
web_host_font_embed() {
    local dir=$1 jobs=$2
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DOSC_WERROR=ON \
        -DOSC_BUILD_TESTS=OFF >/dev/null
    cmake --build "$dir" -j"$jobs" --target font_embed >/dev/null
}

# Serves DIR on a free port in the background, as scripts/web-serve.sh does, until
# web_stop_server; sets web_url to its address and web_server_pid to the server's process.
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
    trap web_stop_server EXIT
    echo "Serving $dir at $web_url"
}

web_stop_server() {
    if [ -n "${web_server_pid:-}" ]; then
        kill "$web_server_pid" 2>/dev/null || true
        wait "$web_server_pid" 2>/dev/null || true
        web_server_pid=
    fi
}
