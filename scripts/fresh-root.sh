#!/usr/bin/env bash
# Tries the README's commands as a new user would: on a fresh, minimal Debian 12, made by
# debootstrap's minbase variant with only git, sudo and ca-certificates added, holding a clone of
# the committed HEAD and nothing else of this machine's. In that root, as root and without
# standard input:
#   1. the run command, `bash scripts/run.sh`, with DISPLAY naming an X server that this script
#      starts on this machine's side: it holds only when a window shows the program's first
#      screen, as CHECKER (tests/e2e/first_screen_check) reads it from this side, so the root
#      needs neither an X server nor the checker;
#   2. the plain build, the installation, the Debian package and the web page with its one file,
#      line by line as the README prints them;
#   3. the test command, `bash scripts/test.sh`, with the stages STAGES (none when not given),
#      so that every test runs with only what the project installs, whatever this machine
#      holds besides.
# Then the check's own test: the run command again in another fresh root, with one package of
# the run list of scripts/install-deps.sh left out (OSC_DEPS_LEAVE_OUT, which install-deps.sh
# honours). No window may appear then; if one did, the check could not notice a missing install
# step.
#
# usage: scripts/fresh-root.sh CHECKER [STAGES]   (as root: debootstrap, mount and chroot need it)
#
# OSC_FRESH_ROOT_DROP=PACKAGE leaves PACKAGE out of the run list for step 1 as well, to see the
#   check fail as it must when an install step is missing, e.g.
#   OSC_FRESH_ROOT_DROP=libsdl2-dev OSC_TEST_STAGES=fresh-root bash scripts/test.sh
# OSC_FRESH_ROOT_SELF_TEST_DROP is the package the check's own test leaves out (libsdl2-dev).
# OSC_FRESH_ROOT_SECONDS bounds each run command (1200 s, as it installs and builds).
# OSC_FRESH_ROOT_CACHE keeps the minimal root between runs on this machine
#   (/var/cache/oscilloscope-fresh-root); delete it to make it afresh.
# OSC_JOBS and OSC_FUZZ_SECONDS reach the test command in the root.
# Logs and the last picture the checker saw go to build-fresh-root/ in the checkout; the test
# command's output also goes to this script's.
#
# Isolation: everything that mounts runs in private mount and process namespaces (unshare), so
# the mounts exist only there and vanish with the last process in them, and ending the
# namespace's first process ends everything started in the root. The root gets fresh /proc,
# /sys (read-only), /dev with the usual character devices only, /dev/pts, /dev/shm and /tmp;
# nothing of this machine is bind-mounted into it. The program reaches the X server through the
# server's abstract socket, which the root shares with this machine's network namespace. Where
# this machine is itself a chroot, as CI's may be, "/" is no mount point and cannot be made
# private; the namespaces then keep the propagation they inherit, which the script accepts only
# when no mount is shared.
set -euo pipefail

suite=bookworm
std_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
# The README's lines, which step 2 runs in this order; each must be in the README as it is here.
readme_run_command="bash scripts/run.sh"
readme_test_command="bash scripts/test.sh"
readme_build_commands=(
    "bash scripts/install-deps.sh run"
    "cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j"
    "cmake --install build"
    "bash scripts/install-deps.sh package"
    "cd build && cpack -G DEB"
    "bash scripts/web-build.sh"
)

say() { printf 'fresh-root: %s\n' "$*"; }
fail() {
    say "$*" >&2
    exit 1
}

# ------------------------------------------------------------------------------------------------
# Inside the namespaces (the script runs itself there through unshare).

mount_root() {  # ROOT
    local r=$1
    mount -t proc -o nosuid,nodev,noexec proc "$r/proc"
    mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$r/sys"
    mount -t tmpfs -o nosuid,mode=0755,size=16m tmpfs "$r/dev"
    mknod -m 0666 "$r/dev/null" c 1 3
    mknod -m 0666 "$r/dev/zero" c 1 5
    mknod -m 0666 "$r/dev/full" c 1 7
    mknod -m 0666 "$r/dev/random" c 1 8
    mknod -m 0666 "$r/dev/urandom" c 1 9
    mknod -m 0666 "$r/dev/tty" c 5 0
    ln -s /proc/self/fd "$r/dev/fd"
    ln -s /proc/self/fd/0 "$r/dev/stdin"
    ln -s /proc/self/fd/1 "$r/dev/stdout"
    ln -s /proc/self/fd/2 "$r/dev/stderr"
    ln -s pts/ptmx "$r/dev/ptmx"
    mkdir -m 0755 "$r/dev/pts"
    mkdir -m 1777 "$r/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5,nosuid,noexec devpts "$r/dev/pts"
    mount -t tmpfs -o nosuid,nodev,mode=1777 tmpfs "$r/dev/shm"
    mount -t tmpfs -o nosuid,nodev,mode=1777 tmpfs "$r/tmp"
}

# A login-like clean environment, in the project's clone; DROP, if given, is a package that
# scripts/install-deps.sh is to leave out. The settings of the test command that this script
# was given reach it; nothing else of this machine's environment does.
in_root() {  # ROOT COMMAND DROP
    chroot "$1" /usr/bin/env -i HOME=/root PATH="$std_path" LANG=C.UTF-8 \
        ${DISPLAY:+DISPLAY="$DISPLAY"} ${3:+OSC_DEPS_LEAVE_OUT="$3"} ${OSC_JOBS:+OSC_JOBS="$OSC_JOBS"} \
        ${OSC_FUZZ_SECONDS:+OSC_FUZZ_SECONDS="$OSC_FUZZ_SECONDS"} \
        /bin/bash -c "cd /root/project && $2" </dev/null
}

# Ends every process in this namespace but this one, each by its id.
end_the_others() {
    local pid pids=()
    for pid in /proc/[0-9]*; do
        pid=${pid#/proc/}
        [ "$pid" = $$ ] || pids+=("$pid")
    done
    [ ${#pids[@]} -eq 0 ] || kill -KILL "${pids[@]}" 2>/dev/null || true
}

# Starts the run command in the root and waits until the checker sees the first screen (0), the
# command ends without it (1) or the time is up (2).
inner_run() {  # ROOT LOG CHECKER PICTURE SECONDS DROP
    local r=$1 log=$2 checker=$3 picture=$4 seconds=$5 drop=$6 command_pid status start=$SECONDS
    local seen
    in_root "$r" "$readme_run_command" "$drop" >>"$log" 2>&1 &
    command_pid=$!
    for (( ; ; )); do
        if seen=$("$checker" "$picture" 2>&1); then
            say "$seen after $((SECONDS - start)) s"
            return 0
        fi
        if ! kill -0 "$command_pid" 2>/dev/null; then
            status=0
            wait "$command_pid" || status=$?
            # The window may have come and gone between two looks.
            say "the run command ended with status $status after $((SECONDS - start)) s; $seen"
            return 1
        fi
        if ((SECONDS - start >= seconds)); then
            say "no first screen within $seconds s; $seen"
            return 2
        fi
        sleep 2
    done
}

inner() {  # MODE ROOT LOG CHECKER PICTURE SECONDS DROP STAGES
    local mode=$1 r=$2 log=$3 checker=$4 picture=$5 seconds=$6 drop=$7 stages=$8 status=0
    local command start
    trap end_the_others EXIT
    mount_root "$r"
    inner_run "$r" "$log" "$checker" "$picture" "$seconds" "$drop" || status=$?
    if [ "$mode" = test ] || [ $status -ne 0 ]; then
        return $status
    fi
    end_the_others
    for command in "${readme_build_commands[@]}"; do
        start=$SECONDS
        echo "=== $command" >>"$log"
        if ! in_root "$r" "$command" "$drop" >>"$log" 2>&1; then
            say "'$command' failed after $((SECONDS - start)) s"
            return 1
        fi
        say "'$command' took $((SECONDS - start)) s"
    done
    [ -x "$r/usr/local/bin/oscilloscope" ] || { say "cmake --install installed no program"; return 1; }
    compgen -G "$r/root/project/build/oscilloscope_*.deb" >/dev/null ||
        { say "cpack made no Debian package"; return 1; }
    local file
    for file in index.html index.js index.css icon.svg oscilloscope.js oscilloscope.html; do
        [ -s "$r/root/project/build-web/$file" ] || { say "the web build made no $file"; return 1; }
    done
    [ -n "$stages" ] || return 0
    start=$SECONDS
    echo "=== $readme_test_command ($stages)" >>"$log"
    # The tests start X servers of their own; none may lean on the one of step 1.
    if ! DISPLAY='' in_root "$r" "OSC_TEST_STAGES='$stages' $readme_test_command" "" 2>&1 |
        tee -a "$log"; then
        say "'$readme_test_command' failed after $((SECONDS - start)) s"
        return 1
    fi
    say "'$readme_test_command' took $((SECONDS - start)) s"
}

if [ "${1:-}" = __inside ]; then
    shift
    inner "$@"
    exit
fi

# ------------------------------------------------------------------------------------------------
# This machine's side.

checker=$(realpath "${1:?usage: $0 CHECKER [STAGES]}")
stages=${2:-}
case " $stages " in
    *" fresh-root "*) fail "the test command in the fresh root cannot make a fresh root again" ;;
esac
[ -x "$checker" ] || fail "no checker at $checker"
[ "$(id -u)" -eq 0 ] || fail "needs root: debootstrap, mount and chroot do"
command -v debootstrap >/dev/null || fail "debootstrap is missing (bash scripts/install-deps.sh test)"
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
project=$root
self="$project/scripts/fresh-root.sh"
for line in "$readme_run_command" "${readme_build_commands[@]}" "$readme_test_command"; do
    grep -qF -- "$line" README.md || fail "the README no longer prints '$line'; update this script"
done
commit=$(git rev-parse HEAD)
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
    say "the checkout has uncommitted changes; only the commit $commit is tried"

cache=${OSC_FRESH_ROOT_CACHE:-/var/cache/oscilloscope-fresh-root}
tarball="$cache/$suite-minbase.tar.gz"
logs="$project/build-fresh-root"
mkdir -p "$cache" "$logs"
# The roots are large: not in a /tmp that may be memory. The mounts lived in namespaces that
# have ended when the folder is removed.
new_scratch "${TMPDIR:-/var/tmp}/oscilloscope-fresh-root.XXXXXX"
work=$scratch

# The first archive this machine's apt takes the suite from, as debootstrap's mirror.
debian_mirror() {
    local found
    found=$(
        cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v suite="$suite" '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && uri == "") {
                    split(uris, u, " "); uri = u[1]
                }
                types = suites = uris = ""
            }
            /^[ \t]*$/ { flush(); next }
            tolower($1) == "types:" { $1 = ""; types = $0 }
            tolower($1) == "suites:" { $1 = ""; suites = $0 }
            tolower($1) == "uris:" { $1 = ""; uris = $0 }
            END { flush(); if (uri != "") print uri }'
    )
    if [ -z "$found" ]; then
        # One-line sources: the archive's address stands right before the suite.
        found=$(cat /etc/apt/sources.list 2>/dev/null | awk -v suite="$suite" '
            $1 == "deb" { for (i = 3; i <= NF; i++) if ($i == suite) { print $(i - 1); exit } }')
    fi
    echo "${found:-http://deb.debian.org/debian}"
}

# How unshare is to treat the mounts it copies: made private, so that nothing mounted in the
# namespace reaches this machine's own; or, in a chroot, where "/" is no mount point and cannot
# be made private, as they are, when none of them is shared with another namespace.
mount_propagation() {
    if unshare --mount --propagation private true 2>/dev/null; then
        echo private
    elif ! mountpoint -q / && awk '
        { for (i = 7; i <= NF && $i != "-"; i++) if ($i ~ /^shared:/) shared = 1 }
        END { exit shared }' /proc/self/mountinfo; then
        echo unchanged
    else
        fail "cannot make a mount namespace whose mounts stay in it"
    fi
}

# What decides whether apt reaches the archive at all (proxies, checks of a frozen archive's
# dates) is carried into the root; it installs nothing.
apt_reach_settings() {
    apt-config dump | grep -E '^Acquire::((https?|ftp)::Proxy|Check-Valid-Until|Check-Date)' || true
}

make_cached_root() {
    local staging="$work/staging" mirror proxy=""
    mirror=$(debian_mirror)
    eval "$(apt-config shell proxy Acquire::http::Proxy)"
    say "making a minimal $suite root from $mirror (kept in $tarball)"
    mkdir "$staging"
    # debootstrap mounts /proc and more in the new root; in a namespace of its own those mounts
    # cannot outlive it, whatever ends it.
    if ! http_proxy=${proxy:-${http_proxy:-}} unshare --mount --propagation "$propagation" \
        debootstrap --variant=minbase --include=git,sudo,ca-certificates "$suite" \
        "$staging/root" "$mirror" >"$logs/debootstrap.log" 2>&1; then
        tail -n 20 "$logs/debootstrap.log" >&2
        fail "debootstrap failed; its log: $logs/debootstrap.log"
    fi
    rm -rf "$staging/root/var/cache/apt/archives/"*.deb "$staging/root/var/lib/apt/lists/"*
    tar --numeric-owner --one-file-system -C "$staging/root" -czf "$tarball.partial" .
    mv "$tarball.partial" "$tarball"
    rm -rf --one-file-system "$staging"
}

# A fresh root from the cache with a clone of the commit at /root/project; DROP, if given, must
# be in its run list.
new_root() {  # DIR [DROP]
    local r=$1/root drop=${2:-}
    mkdir -p "$r"
    tar --numeric-owner -C "$r" -xzf "$tarball"
    cp -L /etc/resolv.conf "$r/etc/resolv.conf"
    # As the Debian installer leaves it; debootstrap's minimal root has none, where a user's
    # machine resolves localhost through it.
    printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$r/etc/hosts"
    apt_reach_settings >"$r/etc/apt/apt.conf.d/90reach-the-archive"
    git clone -q --no-hardlinks "$project" "$r/root/project"
    git -C "$r/root/project" checkout -q --detach "$commit"
    if [ -n "$drop" ]; then
        bash "$r/root/project/scripts/install-deps.sh" --print run | grep -qxF -- "$drop" ||
            fail "$drop is not in the run list of scripts/install-deps.sh"
        say "left out of the run list: $drop"
    fi
}

# One try in a fresh root; MODE check runs every step, test only the run command. STAGES are
# the test command's, for step 3.
try_in_fresh_root() {  # NAME MODE [DROP [STAGES]]
    local name=$1 mode=$2 drop=${3:-} stages=${4:-} dir="$work/$1" start=$SECONDS status=0
    mkdir "$dir"
    new_root "$dir" "$drop"
    : >"$logs/$name.log"
    rm -f "$logs/$name-last.png"
    say "$name: root ready in $((SECONDS - start)) s; running '$readme_run_command'"
    unshare --mount --propagation "$propagation" --pid --fork --kill-child --mount-proc \
        bash "$self" __inside "$mode" "$dir/root" "$logs/$name.log" "$checker" \
        "$logs/$name-last.png" "${OSC_FRESH_ROOT_SECONDS:-1200}" "$drop" "$stages" || status=$?
    rm -rf --one-file-system "$dir"
    say "$name: $((SECONDS - start)) s in all; log $logs/$name.log"
    return $status
}

propagation=$(mount_propagation)
start=$SECONDS
(
    flock 9
    if [ ! -s "$tarball" ]; then
        make_cached_root
    fi
) 9>"$cache/.lock"
say "minimal root: $tarball ($(du -h "$tarball" | cut -f1)), ready after $((SECONDS - start)) s"

start_private_xvfb "$work"
say "X server $DISPLAY on this machine's side; trying commit $commit"

if ! try_in_fresh_root readme check "${OSC_FRESH_ROOT_DROP:-}" "$stages"; then
    tail -n 30 "$logs/readme.log" >&2
    fail "the README's commands, or the tests its test command runs, fail on a fresh Debian 12"
fi

# The check's own test.
self_test_drop=${OSC_FRESH_ROOT_SELF_TEST_DROP:-libsdl2-dev}
if try_in_fresh_root without-a-package test "$self_test_drop"; then
    fail "the first screen appeared even without $self_test_drop: this check cannot see a missing install step"
fi
say "without $self_test_drop no first screen appeared, as it must not"
say "fresh root: everything held in $((SECONDS - start)) s"
