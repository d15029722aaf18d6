#!/usr/bin/env bash
# Runs the README's two set-up commands, exactly as written, as root on a fresh minimal
# Debian 12 (debootstrap --variant=minbase bookworm) that holds nothing but a copy of this
# checkout and ../shared. A package the install step forgets makes this fail.
# Kept between runs: the base system's tarball and the downloaded package files
# (/var/cache/mugzap-ci/), and the compiler cache (CCACHE_DIR). They save downloading and
# compiling but cannot stand in for a missing package: apt installs only what it is asked for.
set -euo pipefail
checkout="$(cd "$(dirname "$0")/.." && pwd)"
shared="$(cd "$checkout/.." && pwd)/shared"
mirror=http://deb.debian.org/debian
cache=/var/cache/mugzap-ci
tarball="$cache/bookworm-minbase.tgz"
ccache_dir="${CCACHE_DIR:-/var/cache/mugzap-ccache}"
apt_archives="$cache/apt-archives"

if ! command -v debootstrap >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi
mkdir -p "$cache" "$ccache_dir" "$apt_archives/partial"
if [[ ! -s "$tarball" ]]; then
  work="$(mktemp -d /var/tmp/mugzap-debootstrap.XXXXXX)"
  debootstrap --variant=minbase --make-tarball="$tarball.part" bookworm "$work" "$mirror" >/dev/null
  mv "$tarball.part" "$tarball"
  rm -rf "$work"
fi

# Runs a command as root in a root folder, with /proc, /dev, /sys, a fresh /tmp, apt's
# package files and the compiler cache mounted in a namespace of their own, which go with
# it however it ends.
in_root() {
  unshare --mount --propagation private bash -euo pipefail -c '
    root=$1 ccache_dir=$2 apt_archives=$3 command=$4
    mount -t proc proc "$root/proc"
    mount -t sysfs sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs tmpfs "$root/dev/shm"
    mount -t tmpfs tmpfs "$root/tmp"
    mkdir -p "$root$ccache_dir"
    mount --bind "$ccache_dir" "$root$ccache_dir"
    mount --bind "$apt_archives" "$root/var/cache/apt/archives"
    exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      HOME=/root TERM=dumb CCACHE_DIR="$ccache_dir" /bin/bash -euo pipefail -c "$command"
  ' in-root "$1" "$ccache_dir" "$apt_archives" "$2"
}

# A new minimal Debian 12 with the same Debian archive as this machine (bookworm with its
# updates and security suites).
new_root() {
  local root
  root="$(mktemp -d /var/tmp/mugzap-fresh-root.XXXXXX)"
  chmod 755 "$root"  # a system root, where services that drop root can find their way
  debootstrap --variant=minbase --unpack-tarball="$tarball" bookworm "$root" "$mirror" >/dev/null
  rm -f "$root/etc/apt/sources.list"
  cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  echo "$root"
}

step() { echo "--- fresh root: $1 ($((SECONDS - step_start)) s so far)"; }
step_start=$SECONDS
roots=()
# --one-file-system: never follow a mount that outlived its namespace into this machine.
trap 'for r in "${roots[@]}"; do rm -rf --one-file-system "$r"; done' EXIT

root="$(new_root)"
roots+=("$root")
mkdir -p "$root/ci/mugzap" "$root/ci/shared"
git -C "$checkout" ls-files -z --cached --others --exclude-standard |
  tar -C "$checkout" --null -T - -cf - | tar -C "$root/ci/mugzap" -xf -
cp -a "$shared/." "$root/ci/shared/"
step "unpacked, with a copy of the checkout and ../shared"

in_root "$root" "cd /ci/mugzap && bash scripts/test.sh"
step "the README's test command passed"
in_root "$root" "cd /ci/mugzap && bash scripts/run-sample.sh && test -s out/sample-bombed.jpg"
step "the README's main job passed"
in_root "$root" "cd /ci/mugzap && bash .ci/package.sh"
step "the Debian package is built and lintian-clean"

# A second clean root where only the package is installed, as a user would install it,
# with a virtual display and sqlite3 to watch the application.
installed="$(new_root)"
roots+=("$installed")
mkdir -p "$installed/ci"
cp "$root"/ci/mugzap_*_amd64.deb "$checkout/.ci/installed-check.sh" "$installed/ci/"
in_root "$installed" "cd /ci && apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./mugzap_*_amd64.deb >/dev/null &&
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth dbus sqlite3 >/dev/null &&
  bash installed-check.sh"
step "the installed package works"
