#!/usr/bin/env bash
# Makes the README's pictures of what the program keeps: a picture saved with Ctrl+S and a
# recording made with Ctrl+R, both written by the real program itself into the pictures folder
# of a home folder of their own, on an X server of its own. Copies them into the folder given
# as saved-picture.png and recording.gif. Builds in the release preset's folder.
#
# usage: scripts/kept-pictures.sh OUT_DIR
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
take_out_dir "$@"

bash scripts/install-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release --target oscilloscope
export OSC_KEPT_OUT=$out
exec bash scripts/on-private-xvfb.sh bash -c '
set -euo pipefail
home=$(mktemp -d)
trap "rm -rf \"$home\"" EXIT
mkdir -p "$home/Pictures"
# A figure of three lobes by two, slow enough for the beam to be seen drawing it.
HOME=$home XDG_CONFIG_HOME=$home/.config DBUS_SESSION_BUS_ADDRESS=unix:path=$home/no-bus \
    build-release/oscilloscope --answers "g,0,.9,90,3,0,.9,0,2,300000,150" &
program=$!
window=$(xdotool search --sync --onlyvisible --pid "$program" | head -n 1)
xdotool windowfocus --sync "$window"
# The beam draws the whole figure, then a picture of it, then a few seconds of it moving on.
sleep 4
xdotool key ctrl+s
sleep 1
xdotool key ctrl+r
sleep 3
xdotool key ctrl+r
sleep 2
kill "$program"
wait "$program" || true
cp "$home"/Pictures/osciloskop-*.png "$OSC_KEPT_OUT/saved-picture.png"
cp "$home"/Pictures/osciloskop-*.gif "$OSC_KEPT_OUT/recording.gif"
echo "saved $OSC_KEPT_OUT/saved-picture.png and $OSC_KEPT_OUT/recording.gif"
'
