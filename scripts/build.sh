#!/usr/bin/env bash
# Configures and builds with warnings as errors: build/ by default, build-sanitize/ with
# --sanitize (AddressSanitizer and UndefinedBehaviorSanitizer), build-tsan/ with --thread
# (ThreadSanitizer; only the tests that run threads), build-offline/ with --offline (the
# application against the stand-ins of the outside services, and the program that runs
# them). Compiles through ccache when present.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=(-DMUGZAP_WERROR=ON)
targets=()
case "${1:-}" in
  --sanitize) dir=build-sanitize; flags+=(-DMUGZAP_SANITIZE=ON -DMUGZAP_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  --thread) dir=build-tsan; flags+=(-DMUGZAP_TSAN=ON -DMUGZAP_BENCH=OFF); targets=(--target mugzap_thread_tests) ;;
  --offline) dir=build-offline; flags+=(-DMUGZAP_OFFLINE_STAND_INS=ON -DMUGZAP_BENCH=OFF)
    targets=(--target mugzap-app mugzap-stand-ins) ;;
  "") ;;
  *) echo "usage: scripts/build.sh [--sanitize | --thread | --offline]" >&2; exit 2 ;;
esac
if command -v ccache >/dev/null; then
  flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # Paths are hashed relative to the checkout, so every clone of it shares one cache.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_COMPILERCHECK=content
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
