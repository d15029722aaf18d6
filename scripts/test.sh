#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (with --sanitize: under
# AddressSanitizer and UndefinedBehaviorSanitizer; with --thread: the tests that run
# threads, under ThreadSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh "$@"
case "${1:-}" in
  --sanitize) ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" ;;
  --thread) ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -L threads ;;
  *) ctest --test-dir build --output-on-failure -j "$(nproc)" ;;
esac
