#!/usr/bin/env bash
# The window comes back at the size it was closed at: one run resizes and closes
# it, the next one, with the same preferences, expects that size.
# usage: window_size_test.sh APP_SMOKE_TEST MUGZAP_APP_DRIVER SHOTS_DIR
set -euo pipefail
smoke=$1 driver=$2 shots=$3
MUGZAP_KEEP_CONFIG_HOME=$(mktemp -d)
export MUGZAP_KEEP_CONFIG_HOME
trap 'rm -rf "$MUGZAP_KEEP_CONFIG_HOME"' EXIT
bash "$smoke" "$driver" "$shots/resized.png" "the window closed" -- wait-home "resize 520,700" "wait 0.5" \
  "snapshot $shots/resized.png" close-window
bash "$smoke" "$driver" "$shots/size-restored.png" -- wait-home "expect-default-size 520,700" \
  "snapshot $shots/size-restored.png"
