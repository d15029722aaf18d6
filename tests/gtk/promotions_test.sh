#!/usr/bin/env bash
# The maker's promotions on the home screen, in two runs sharing a data home
# (where the shared identity keeps when the grid was last shown). The first
# run, never shown before, opens the shipped grid by itself; its button closes
# it, and the interstitial that waited for it follows. The second, within two
# hours, bounces the grid's handle in, and the mouse pulls the drawer open.
# Every snapshot waits for the state it shows, not for a time: a slow machine
# or a sanitized build only takes longer.
# usage: promotions_test.sh APP_SMOKE_TEST MUGZAP_APP_DRIVER SHOTS_DIR
set -euo pipefail
smoke=$1 driver=$2 shots=$3
XDG_DATA_HOME=$(mktemp -d)
export XDG_DATA_HOME
trap 'rm -rf "$XDG_DATA_HOME"' EXIT
bash "$smoke" "$driver" "$shots/promotion-interstitial.png" -- --promotions interstitial wait-home \
  "wait-promotion open" "snapshot $shots/promotion-grid-opened.png" "tap 339,17" \
  "wait-promotion interstitial" "snapshot $shots/promotion-interstitial.png"
bash "$smoke" "$driver" "$shots/promotion-drawer-pulled.png" -- --promotions none "wait-promotion bouncing" \
  "snapshot $shots/promotion-handle-bouncing.png" wait-home "wait-promotion handle" \
  "snapshot $shots/promotion-handle.png" "drag 150,548 0,-430" "wait-promotion open" \
  "snapshot $shots/promotion-drawer-pulled.png"
