#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Runs a command in a fresh clone of this repository's HEAD inside a new root
# of a Debian release, as a new user would on a fresh machine: no session bus
# and a minimal environment. Needs root (or sudo) on a Debian host.
#
# Usage: scripts/debian.sh SUITE [COMMAND...]      (default: ./test.sh)
# SUITE: a Debian suite by code name, such as trixie (13) or forky (14).
#
# A pristine base made by debootstrap is kept in /var/cache/kavrelo and
# copied for each run, and downloaded packages are kept beside it, so only
# the first run downloads everything. KAVRELO_DEBIAN_MIRROR overrides the
# mirror, which is otherwise taken from the host's own apt sources. Where
# KAVRELO_OUT names a directory of the host, it is at /out in the root.
# Everything mounted is unmounted, and every process left in the root is
# ended, when the script ends, whether the command passed or not.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/deps.sh"
source "$repo/tests/lib/processes.sh"

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=CI,KAVRELO_DEBIAN_MIRROR,KAVRELO_OUT "$0" "$@"
fi
[ $# -gt 0 ] || { echo "usage: scripts/debian.sh SUITE [COMMAND...]" >&2; exit 2; }
suite=$1
shift
case $suite in
*[!a-z]* | "") echo "debian.sh: not a suite's code name: $suite" >&2; exit 2 ;;
esac
[ $# -gt 0 ] || set -- ./test.sh
cache=/var/cache/kavrelo
base="$cache/$suite-base"
archives="$cache/$suite-apt"

kavrelo_install debootstrap git ca-certificates

mirror=${KAVRELO_DEBIAN_MIRROR:-$(host_mirror)}
[ -n "$mirror" ] || { echo "debian.sh: no Debian mirror in the host's apt sources; set KAVRELO_DEBIAN_MIRROR" >&2; exit 1; }

mkdir -p "$cache" "$archives/partial"
exec 9>"$cache/$suite.lock"
flock 9

# A debootstrap older than the suite has no script of its name; the
# unstable release's script makes any later one.
script=()
[ -e "/usr/share/debootstrap/scripts/$suite" ] || script=(/usr/share/debootstrap/scripts/sid)

if [ ! -x "$base/usr/bin/apt-get" ]; then
    echo "== making a Debian $suite base from $mirror"
    rm -rf --one-file-system "$base.new"
    debootstrap --variant=minbase "$suite" "$base.new" "$mirror" "${script[@]}" \
        >"$cache/$suite-debootstrap.log" 2>&1 || {
        tail -n 20 "$cache/$suite-debootstrap.log" >&2
        exit 1
    }
    rm -rf --one-file-system "$base"
    mv "$base.new" "$base"
fi

root=$(mktemp -d /var/tmp/kavrelo-$suite.XXXXXX)
mounts=()

# The processes whose root is the new root: all that runs in it, whatever
# environment it has.
processes_in_root() {
    local pid
    for pid in /proc/[0-9]*; do
        [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] && echo "${pid#/proc/}"
    done
    return 0
}

# Ends every process in the new root, then unmounts, then removes it.
cleanup() {
    local status=$? i
    set +e
    end_processes processes_in_root
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}"
    done
    if findmnt -rn -o TARGET | grep -q "^$root"; then
        echo "debian.sh: $root is still mounted; not removing it" >&2
        exit 1
    fi
    rm -rf --one-file-system "$root"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mount_in() { # mount_in TARGET MOUNT-ARGUMENTS...
    local target="$root$1"
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounts+=("$target")
}

cp -a "$base/." "$root/"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# The certificate authorities the host's administrator added (a proxy's, say),
# which ca-certificates takes in when the command installs it.
if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
fi
printf 'deb %s %s main\n' "$mirror" "$suite" >"$root/etc/apt/sources.list"
# The index of a release still in development may be past its Valid-Until
# date on a mirror; harmless in a root made for testing.
printf 'Acquire::Check-Valid-Until "false";\n' >"$root/etc/apt/apt.conf.d/99kavrelo-test-root"
mount_in /proc -t proc proc
mount_in /sys --bind /sys
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
mount_in /dev/shm -t tmpfs -o mode=1777,nosuid,nodev tmpfs
mount_in /var/cache/apt/archives --bind "$archives"
if [ -n "${KAVRELO_OUT:-}" ]; then
    mount_in /out --bind "$KAVRELO_OUT"
fi

git clone -q "$repo" "$root/root/kavrelo"
echo "== in Debian $suite at $(git -C "$repo" rev-parse --short HEAD): $*"
chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin ${CI:+CI=$CI} \
    /bin/bash -c 'cd /root/kavrelo && exec "$@"' _ "$@"
