#!/usr/bin/env bash
# Installs the Debian packages the program needs to build and run ("run"), to make its Debian
# package as well ("package"), to build and run every test and benchmark ("test"), to build the
# web page and the core's unit tests with Emscripten and run the tests under node ("web"), or to
# serve the web page ("serve"). Installs only what is missing; uses sudo when not root.
#
# usage: install-deps.sh [run|package|test|web|serve]
#        install-deps.sh --print SET   prints the set's packages, one a line, and installs nothing
# OSC_DEPS_LEAVE_OUT="PACKAGE..." installs those packages of the set in no case, so that
#   scripts/fresh-root.sh can see what a missing install step does.
set -euo pipefail

# libpng, giflib and libdbus write the saved pictures and recordings and tell the desktop of them.
run_packages=(g++ make cmake pkg-config libsdl2-dev libx11-dev zlib1g-dev console-setup-linux
    libpng-dev libgif-dev libdbus-1-dev)
# cpack's Debian generator computes the dependencies with dpkg-shlibdeps and finds the binaries
# with file.
package_packages=("${run_packages[@]}" dpkg-dev file)
# The web page's tests run in Chromium, Firefox and WebKit (its MiniBrowser through
# WebKitWebDriver); the static checks read the browser backend with Emscripten's headers;
# python3 reads ctest's reports, and with Pillow the pictures and recordings the program saves;
# debootstrap makes the fresh root of the fresh-root stage.
test_packages=("${package_packages[@]}" libgtest-dev libbenchmark-dev libsdl2-gfx-dev
    xvfb libxtst-dev libxdamage-dev clang libclang-rt-14-dev clang-format clang-tidy python3
    xdotool x11-apps openbox x11-xkb-utils xkb-data desktop-file-utils appstream
    locales chromium firefox-esr webkit2gtk-driver emscripten lintian debootstrap python3-pil
    # The browser drivers' WebSocket client, where node has none of its own.
    node-ws
    # The Wayland tests' compositor, its keyboard and its camera; a compositor without a seat;
    # GNOME's window manager, with a session bus of its own and the client to reach it; the
    # Xfce window manager with its settings service.
    sway wtype grim weston mutter dbus-daemon libdbus-1-dev xfwm4 xfconf)
# GoogleTest comes as sources, built with emcc like the tests; the font converter is built
# with the host's compiler; python3 reads ctest's reports.
web_packages=("${run_packages[@]}" emscripten node-acorn nodejs googletest python3)
serve_packages=(python3)
# The end-to-end entry tests run once more in this locale, which writes a decimal comma.
test_locale=sr_RS.UTF-8

print=false
if [ "${1:-}" = --print ]; then
    print=true
    shift
fi
set_name=${1:-run}
case "$set_name" in
    run) wanted=("${run_packages[@]}") ;;
    package) wanted=("${package_packages[@]}") ;;
    test) wanted=("${test_packages[@]}") ;;
    web) wanted=("${web_packages[@]}") ;;
    serve) wanted=("${serve_packages[@]}") ;;
    *) echo "usage: $0 [--print] [run|package|test|web|serve]" >&2; exit 2 ;;
esac
if $print; then
    printf '%s\n' "${wanted[@]}"
    exit 0
fi

missing=()
for package in "${wanted[@]}"; do
    if [[ " ${OSC_DEPS_LEAVE_OUT:-} " == *" $package "* ]]; then
        echo "Left out: $package"
        continue
    fi
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Wayland tests' compositor will not run as root: tests run by root run it as this user,
# anyone else's as themselves.
if [ "$set_name" = test ] && [ "$(id -u)" -eq 0 ] && ! getent passwd osc-compositor >/dev/null; then
    echo "Making the user osc-compositor"
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
        osc-compositor
fi

# Generated once; `locale -a` lists it as sr_RS.utf8.
if [ "$set_name" = test ] && ! locale -a 2>/dev/null | grep -qx 'sr_RS\.utf8'; then
    echo "Generating the locale $test_locale"
    "${as_root[@]}" localedef -i sr_RS -f UTF-8 "$test_locale"
fi
