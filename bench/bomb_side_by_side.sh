#!/usr/bin/env bash
# Times the whole `mugzap bomb` on the bundled sample (start-up included)
# beside `mugzap detect` and `mugzap fit` on the same photo, and reports the
# peak memory of each. Preferences, logs and the model cache go to a
# throwaway folder; the cache is warmed once first, as after the first run.
# usage: bench/bomb_side_by_side.sh [BUILD_DIR] [PHOTO]   (needs hyperfine)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
photo=${2:-assets/sample.jpg}
command -v hyperfine >/dev/null || { echo "install hyperfine first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
mugzap=$build/app/mugzap

cold_start=$( { /usr/bin/time -f "%e" "$mugzap" detect "$photo" >/dev/null; } 2>&1 | tail -1)
echo "first run, models decoded and cached: ${cold_start} s"

hyperfine -N --warmup 3 --runs 20 --export-markdown "$work/times.md" \
  -n bomb "$mugzap bomb $photo -o $work/bombed.jpg" \
  -n detect "$mugzap detect $photo" \
  -n fit "$mugzap fit $photo -o $work/fitted.jpg" >/dev/null
cat "$work/times.md"
echo
for args in "bomb $photo -o $work/bombed.jpg" "detect $photo" "fit $photo -o $work/fitted.jpg"; do
  /usr/bin/time -f "${args%% *}: peak memory %M KB" $mugzap $args >/dev/null
done
