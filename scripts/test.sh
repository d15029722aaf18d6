#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (with --sanitize:
# under AddressSanitizer and UndefinedBehaviorSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh "$@"
dir=build
[[ "${1:-}" == "--sanitize" ]] && dir=build-sanitize
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
