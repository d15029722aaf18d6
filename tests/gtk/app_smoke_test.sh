#!/usr/bin/env bash
# Starts the real application on a virtual display, driven by a script of
# steps, and checks the snapshot it ends with: of the home screen, of a
# photo's first bombing, of the alert an unreadable photo brings up, or of the
# window a button opens.
# usage: app_smoke_test.sh MUGZAP_APP_DRIVER OUT.png [EXPECTED-OUTPUT] -- STEP...
set -euo pipefail
driver=$1 out=$2
shift 2
expected=
if [[ $1 != -- ]]; then expected=$1; shift; fi
shift  # --
rm -f "$out"
# Pictures saved by an earlier run must not stand in for this run's.
if [[ -n "${XDG_PICTURES_DIR:-}" ]]; then rm -rf "$XDG_PICTURES_DIR/Mugzap"; fi
# Nor may photos an earlier run downloaded from a stand-in (kept in the response cache).
if [[ -n "${XDG_CACHE_HOME:-}" ]]; then rm -f "$XDG_CACHE_HOME"/mugzap/responses.sqlite*; fi
mkdir -p "$(dirname "$out")"
log=$(mktemp)
# Preferences of their own for every run (prompts, counters, first-use instructions), so that
# no run depends on what another one left; the data and the face-model cache stay shared.
# MUGZAP_KEEP_CONFIG_HOME names preferences that outlast the run (for runs that follow each other).
if [[ -n "${MUGZAP_KEEP_CONFIG_HOME:-}" ]]; then
  export XDG_CONFIG_HOME=$MUGZAP_KEEP_CONFIG_HOME
  trap 'rm -rf "$log"' EXIT
else
  export XDG_CONFIG_HOME=$(mktemp -d)
  trap 'rm -rf "$log" "$XDG_CONFIG_HOME"' EXIT
fi
# A display and a session bus of its own; the driver quits once the script has run.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  dbus-run-session -- env NO_AT_BRIDGE=1 "$driver" "$@" quit >"$log" 2>&1 || {
  cat "$log"; echo "mugzap-app-driver failed"; exit 1; }
grep '^mugzap-app:' "$log" || true
[[ -s "$out" && "$(head -c 8 "$out" | od -An -tx1 | tr -d ' \n')" == "89504e470d0a1a0a" ]] || {
  cat "$log"; echo "no PNG snapshot at $out"; exit 1; }
if [[ -n "$expected" ]] && ! grep -q "$expected" "$log"; then
  cat "$log"; echo "expected \"$expected\" in the output"; exit 1
fi
