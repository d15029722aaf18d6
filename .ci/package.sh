#!/usr/bin/env bash
# Inside the fresh root, after the README's commands: checks the desktop entry and the
# AppStream metadata, builds the Debian package the Debian way and has lintian check it.
# Leaves the package in the folder above the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends debhelper dpkg-dev lintian appstream >/dev/null
desktop-file-validate data/io.github.mugzap.Mugzap.desktop
appstreamcli validate --no-net data/io.github.mugzap.Mugzap.metainfo.xml
# Through the compiler cache when there is one, hashed relative to the checkout.
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_COMPILERCHECK=content
fi
# The build log is long: it is shown only when the build fails.
log=../package-build.log
if ! dpkg-buildpackage -b -us -uc -jauto >"$log" 2>&1; then
  tail -n 150 "$log"
  exit 1
fi
tail -n 3 "$log"
lintian --fail-on error ../mugzap_*.changes
