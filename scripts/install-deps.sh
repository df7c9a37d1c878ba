#!/usr/bin/env bash
# Installs the Debian packages the program needs to build and run ("run"), or to build and run
# every test and benchmark ("test"). Installs only what is missing; uses sudo when not root.
set -euo pipefail

run_packages=(g++ make cmake pkg-config libsdl2-dev libx11-dev zlib1g-dev console-setup-linux)
test_packages=("${run_packages[@]}" libgtest-dev libbenchmark-dev libsdl2-gfx-dev
    xvfb libx11-dev libxtst-dev clang libclang-rt-14-dev clang-format clang-tidy
    xdotool x11-apps openbox x11-xkb-utils xkb-data dpkg-dev file desktop-file-utils appstream)

case "${1:-run}" in
    run) wanted=("${run_packages[@]}") ;;
    test) wanted=("${test_packages[@]}") ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
