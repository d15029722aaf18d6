#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (with --sanitize:
# under AddressSanitizer and UndefinedBehaviorSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh "$@"
dir=build
skip=()
# GTK's own start-up leaks what ASan's leak checker reports: the runs of the whole
# application (label gui) are left to the normal build.
[[ "${1:-}" == "--sanitize" ]] && { dir=build-sanitize; skip=(-LE gui); }
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "${skip[@]}"
