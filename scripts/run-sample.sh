#!/usr/bin/env bash
# The main job: builds Mugzap and runs it on the bundled sample photo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
mkdir -p out
./build/app/mugzap bomb assets/sample.jpg -o out/sample-bombed.jpg
