#!/usr/bin/env bash
# Times the whole fit job (decode, turn upright, fit into 1024 x 1024, encode
# at quality 80) of `mugzap fit` beside vipsthumbnail (and ImageMagick, when it
# is there) on two 4000 x 3000 JPEGs with a real EXIF orientation, in one run:
# the smooth bundled sample enlarged, and a crowded group photo full of detail.
# Reports peak memory of each.
# usage: bench/fit_side_by_side.sh [BUILD_DIR]   (needs hyperfine and libvips-tools; imagemagick optional)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
photos=../shared/testdata/photos
for tool in hyperfine vipsthumbnail vipsheader; do
  command -v "$tool" >/dev/null || { echo "install hyperfine and libvips-tools first" >&2; exit 1; }
done
magick_there=false
convert -version 2>/dev/null | grep -q ImageMagick && magick_there=true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# camera_sized SOURCE NAME: SOURCE stretched to 4000 x 3000 at quality 92, with an EXIF block
# holding only the orientation tag, 6 (turned right), put right after the JPEG's start marker.
camera_sized() {
  vipsthumbnail "$1" --size '4000x3000!' -o "$work/$2-plain.jpg[Q=92,strip]"
  {
    head -c 2 "$work/$2-plain.jpg"
    printf '\xff\xe1\x00\x22Exif\x00\x00II*\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00'
    tail -c +3 "$work/$2-plain.jpg"
  } >"$work/$2.jpg"
}
camera_sized assets/sample.jpg smooth
camera_sized "$photos/nasa/STS-131_and_Expedition_23_Group_Portrait.jpg" detailed

for photo in smooth detailed; do
  in=$work/$photo.jpg
  mugzap="$build/app/mugzap fit $in -o $work/$photo-mugzap.jpg"
  vips="vipsthumbnail $in -s 1024x1024 -o $work/$photo-vips.jpg[Q=80]"
  magick="convert $in -auto-orient -resize 1024x1024 -quality 80 $work/$photo-magick.jpg"
  commands=(-n mugzap "$mugzap" -n vipsthumbnail "$vips")
  names=(mugzap vips)
  if $magick_there; then commands+=(-n imagemagick "$magick"); names+=(magick); fi
  echo "## $photo photo"
  hyperfine -N --warmup 3 --runs 20 --export-markdown "$work/times.md" "${commands[@]}" >/dev/null
  cat "$work/times.md"
  echo
  for name in "${names[@]}"; do
    cmd=${!name}
    /usr/bin/time -f "$name: peak memory %M KB" $cmd >/dev/null
  done
  for out in "$work/$photo"-*.jpg; do [[ $out == *-plain.jpg ]] || vipsheader "$out"; done
  echo
done
