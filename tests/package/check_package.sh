#!/usr/bin/env bash
# Builds the Debian package from a build directory, unpacks it into a temporary root and checks
# that it holds the program, its desktop entry, metainfo, icon and manual page, that the entry and
# the metainfo validate, that the dependencies were computed from the binary, and that Debian's
# package checker finds no error and nothing to warn about.
# usage: check_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >cpack.log 2>&1) || {
    cat "$work/cpack.log" >&2
    exit 1
}
deb=$(ls "$work"/*.deb)
dpkg-deb -x "$deb" "$work/root"

id=rs.osciloskop.Oscilloscope
for file in usr/bin/oscilloscope \
    usr/share/applications/$id.desktop \
    usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$id.svg \
    usr/share/man/man1/oscilloscope.1.gz \
    usr/share/doc/oscilloscope/copyright \
    usr/share/doc/oscilloscope/changelog.gz; do
    if [ ! -s "$work/root/$file" ]; then
        echo "missing from the package: /$file" >&2
        exit 1
    fi
done
[ -x "$work/root/usr/bin/oscilloscope" ] || { echo "the program is not executable" >&2; exit 1; }

desktop-file-validate "$work/root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml" >/dev/null
gzip -t "$work/root/usr/share/man/man1/oscilloscope.1.gz"
gzip -t "$work/root/usr/share/doc/oscilloscope/changelog.gz"

depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
    *libsdl2*) ;;
    *) echo "dependencies were not computed from the binary: '$depends'" >&2; exit 1 ;;
esac
# Its remark on running as root goes to standard error and is no finding.
if ! lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>"$work/lintian.err"; then
    echo "lintian finds fault with the package:" >&2
    cat "$work/lintian.log" "$work/lintian.err" >&2
    exit 1
fi
echo "package $(basename "$deb") depends on: $depends; lintian: no error, no warning"
