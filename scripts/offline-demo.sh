#!/usr/bin/env bash
# The whole application with no network: builds it against the stand-ins of the outside
# services (scripts/build.sh --offline), starts the stand-ins (the Graph API and its login
# dialog, Twitter, the maker's backend, the affiliate click service and store pages, all on
# 127.0.0.1), then the application; the stand-ins stop when it quits.
# usage: scripts/offline-demo.sh [PHOTO]
# MUGZAP_OFFLINE_BUILD names another build folder; MUGZAP_APP runs another program in the
# application's place (with the arguments), without building.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MUGZAP_OFFLINE_BUILD:-$root/build-offline}
app=${MUGZAP_APP:-}
if [[ -z $app ]]; then
  bash "$root/scripts/build.sh" --offline
  app=$build/app/mugzap-app
fi
log=$(mktemp)
"$build/tests/gtk/mugzap-stand-ins" >"$log" 2>&1 &
stand_ins=$!
trap 'kill "$stand_ins" 2>/dev/null; wait "$stand_ins" 2>/dev/null; rm -f "$log"' EXIT
# They print "ready" once every one of them listens.
for _ in $(seq 100); do
  grep -qx ready "$log" && break
  kill -0 "$stand_ins" 2>/dev/null || { cat "$log" >&2; echo "the stand-ins did not start" >&2; exit 1; }
  sleep 0.1
done
grep -qx ready "$log" || { cat "$log" >&2; echo "the stand-ins did not start in time" >&2; exit 1; }
grep -v '^ready$' "$log"
"$app" "$@"
