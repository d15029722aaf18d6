#!/usr/bin/env bash
# Starts the real application on a virtual display and keeps the snapshot it
# saves: of the home screen, of the first bombing of a photo, or of the alert
# that a photo which cannot be read brings up.
# usage: app_smoke_test.sh MUGZAP_APP OUT.png [PHOTO] [EXPECTED-OUTPUT]
set -euo pipefail
app=$1 out=$2 photo=${3:-} expected=${4:-}
rm -f "$out"
mkdir -p "$(dirname "$out")"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# A display and a session bus of its own; the application quits once it has saved the snapshot.
xvfb-run -a -s "-screen 0 1024x768x24" \
  dbus-run-session -- env NO_AT_BRIDGE=1 MUGZAP_TEST_SNAPSHOT="$out" "$app" ${photo:+"$photo"} >"$log" 2>&1 || {
  cat "$log"; echo "mugzap-app failed"; exit 1; }
grep '^mugzap-app:' "$log" || true
[[ -s "$out" && "$(head -c 8 "$out" | od -An -tx1 | tr -d ' \n')" == "89504e470d0a1a0a" ]] || {
  cat "$log"; echo "no PNG snapshot at $out"; exit 1; }
if [[ -n "$expected" ]] && ! grep -q "$expected" "$log"; then
  cat "$log"; echo "expected \"$expected\" in the output"; exit 1
fi
