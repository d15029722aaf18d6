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
  --thread)
    # GLib's and fontconfig's own threads sync in ways ThreadSanitizer cannot see.
    export TSAN_OPTIONS="suppressions=$PWD/tests/support/tsan.supp:halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
    ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -L threads ;;
  *) ctest --test-dir build --output-on-failure -j "$(nproc)" ;;
esac
