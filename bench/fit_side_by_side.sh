#!/usr/bin/env bash
# Times the whole fit job (decode, turn upright, fit into 1024 x 1024, encode
# at quality 80) of `mugzap fit` beside vipsthumbnail and ImageMagick on the
# same 4000 x 3000 JPEG, in one run, and reports peak memory of each.
# usage: bench/fit_side_by_side.sh [BUILD_DIR]   (needs hyperfine, libvips-tools, imagemagick)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
for tool in hyperfine vipsthumbnail convert; do
  command -v "$tool" >/dev/null || { echo "install hyperfine libvips-tools imagemagick first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A camera-sized photo with a real EXIF orientation (6: turned right).
convert assets/sample.jpg -resize '4000x3000!' -quality 92 "$work/camera.jpg"
# An EXIF block holding only the orientation tag, 6, put right after the JPEG's start marker.
{
  head -c 2 "$work/camera.jpg"
  printf '\xff\xe1\x00\x22Exif\x00\x00II*\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00'
  tail -c +3 "$work/camera.jpg"
} >"$work/turned.jpg"

mugzap="$build/app/mugzap fit $work/turned.jpg -o $work/mugzap.jpg"
vips="vipsthumbnail $work/turned.jpg -s 1024x1024 -o $work/vips.jpg[Q=80]"
magick="convert $work/turned.jpg -auto-orient -resize 1024x1024 -quality 80 $work/magick.jpg"

hyperfine -N --warmup 3 --runs 20 --export-markdown "$work/times.md" \
  -n mugzap "$mugzap" -n vipsthumbnail "$vips" -n imagemagick "$magick" >/dev/null
cat "$work/times.md"
echo
for name in mugzap vips magick; do
  cmd=${!name}
  /usr/bin/time -f "$name: peak memory %M KB" $cmd >/dev/null
done
identify "$work/mugzap.jpg" "$work/vips.jpg" "$work/magick.jpg"
