# Sourced by the scripts that build with Emscripten. Sets up Debian's emcc and builds the font
# converter for the host, since it runs during the build.

# Debian's emcc runs its JavaScript tools on the machine's node, which finds Debian's acorn only
# when told where its modules are.
web_toolchain_env() {
    local acorn
    acorn=$(dpkg -L node-acorn | grep -m1 '/acorn/package\.json$')
    export NODE_PATH="$(dirname "$(dirname "$acorn")")${NODE_PATH:+:$NODE_PATH}"
}

# Builds tools/font_embed with the host's compiler in DIR; its path is "$DIR/font_embed".
web_host_font_embed() {
    local dir=$1 jobs=$2
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DOSC_WERROR=ON \
        -DOSC_BUILD_TESTS=OFF >/dev/null
    cmake --build "$dir" -j"$jobs" --target font_embed >/dev/null
}
