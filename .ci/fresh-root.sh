#!/usr/bin/env bash
# Runs the README's two set-up commands, exactly as written, as root on a fresh minimal
# Debian 12 (debootstrap --variant=minbase bookworm) that holds nothing but a copy of this
# checkout and ../shared. A package the install step forgets makes this fail.
# Kept between runs: the base system's tarball (/var/cache/mugzap-ci/) and the compiler
# cache (CCACHE_DIR), which saves compiling but cannot stand in for a missing package.
set -euo pipefail
checkout="$(cd "$(dirname "$0")/.." && pwd)"
shared="$(cd "$checkout/.." && pwd)/shared"
mirror=http://deb.debian.org/debian
cache=/var/cache/mugzap-ci
tarball="$cache/bookworm-minbase.tgz"
ccache_dir="${CCACHE_DIR:-/var/cache/mugzap-ccache}"

if ! command -v debootstrap >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi
mkdir -p "$cache" "$ccache_dir"
if [[ ! -s "$tarball" ]]; then
  work="$(mktemp -d /var/tmp/mugzap-debootstrap.XXXXXX)"
  debootstrap --variant=minbase --make-tarball="$tarball.part" bookworm "$work" "$mirror" >/dev/null
  mv "$tarball.part" "$tarball"
  rm -rf "$work"
fi

root="$(mktemp -d /var/tmp/mugzap-fresh-root.XXXXXX)"
chmod 755 "$root"  # a system root, where services that drop root can find their way
# --one-file-system: never follow a mount that outlived its namespace into this machine.
trap 'rm -rf --one-file-system "$root"' EXIT
echo "fresh root: unpacking a minimal Debian 12 into $root"
debootstrap --variant=minbase --unpack-tarball="$tarball" bookworm "$root" "$mirror" >/dev/null
# The same Debian archive as this machine: bookworm with its updates and security suites.
rm -f "$root/etc/apt/sources.list"
cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
cp /etc/resolv.conf "$root/etc/resolv.conf"

mkdir -p "$root/ci/mugzap" "$root/ci/shared" "$root$ccache_dir"
git -C "$checkout" ls-files -z --cached --others --exclude-standard |
  tar -C "$checkout" --null -T - -cf - | tar -C "$root/ci/mugzap" -xf -
cp -a "$shared/." "$root/ci/shared/"

# Mounts live in a namespace of their own and go with it, whatever way the run ends.
unshare --mount --propagation private bash -euo pipefail -c '
  root=$1 ccache_dir=$2
  mount -t proc proc "$root/proc"
  mount -t sysfs sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs tmpfs "$root/dev/shm"
  mount -t tmpfs tmpfs "$root/tmp"
  mount --bind "$ccache_dir" "$root$ccache_dir"
  exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root TERM=dumb CCACHE_DIR="$ccache_dir" /bin/bash -euo pipefail -c "
      cd /ci/mugzap
      bash scripts/test.sh
      bash scripts/run-sample.sh
      test -s out/sample-bombed.jpg"
' fresh-root "$root" "$ccache_dir"
