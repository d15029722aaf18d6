#!/usr/bin/env bash
# mugzap filter end to end: every filter runs; bad names and arguments outside a
# filter's domain are usage errors (64) that leave no file behind.
set -u
mugzap=$(realpath "$1")
fixtures=$(realpath "$(dirname "$0")/fixtures")
small=$fixtures/no_faces.jpg  # 96 x 64
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {  # check NAME EXPECTED_STATUS ACTUAL_STATUS
  if [[ "$2" != "$3" ]]; then fail "$1: exit $3, expected $2"; fi
}

"$mugzap" filter --help >"$dir/help.txt"
check "filter --help" 0 $?
names=$(sed -n '/^Filters:/,/^$/p' "$dir/help.txt" | awk 'NF && !/^Filters:/ {print $1}')
[[ $(echo "$names" | wc -l) -ge 20 ]] || fail "filter --help lists: $names"

# A large enough partner for the blends: the small photo turned into a PNG.
cp "$small" "$dir/partner.jpg"

# Every listed filter runs with arguments inside its domain.
declare -A args=([posterize]=4 [saturate]=1.5 [brightness]=1.2 [gamma]=0.9 [opacity]=0.5 [contrast]=1.3
  [bias]=0.6 [noise]=0.2 [levels]="10 128 240" [adjust]="0.1 -0.2 0" [gaussian]="5 2"
  [gaussian-one-pass]="5 2" [matrix]="0 -1 0; -1 5 -1; 0 -1 0" [convolve]="1" [overlay]="$dir/partner.jpg"
  [mask]="$dir/partner.jpg" [merge]="$dir/partner.jpg")
for name in $names; do
  read -r -a words <<<"${args[$name]:-}"
  [[ $name == matrix ]] && words=("${args[$name]}")
  "$mugzap" filter "$name" "${words[@]}" "$small" -o "$dir/$name.png" >/dev/null 2>"$dir/err"
  check "filter $name" 0 $?
  [[ -s "$dir/$name.png" ]] || fail "$name wrote nothing: $(cat "$dir/err")"
done

# The default output: the photo's name with the filter's, as PNG, in the current folder.
(cd "$dir" && "$mugzap" filter sepia "$small" >/dev/null)
check "default output" 0 $?
[[ "$(head -c 4 "$dir/no_faces-sepia.png" | tail -c 3)" == PNG ]] || fail "default output is not no_faces-sepia.png"
"$mugzap" filter invert "$small" -o "$dir/inverted.jpg" >/dev/null
[[ "$(head -c 2 "$dir/inverted.jpg" | od -An -tx1 | tr -d ' ')" == ffd8 ]] || fail ".jpg output is not JPEG"

# Outside the domains: exit 64, one line saying what, no output.
bad=("frobnicate" "gaussian 4 2" "gaussian 0 2" "gaussian 5 0" "gaussian-one-pass 6 2" "posterize 256"
  "posterize 2.5" "noise 1.0" "noise -0.1" "levels 0 128 300" "bias 0" "brightness x" "gamma nan" "sepia 3"
  "gaussian 5" "matrix 1;2" "convolve 1,1" "convolve 1,2,3;4,5")
for case in "${bad[@]}"; do
  read -r -a words <<<"$case"
  [[ $case == matrix* || $case == convolve* ]] && words=("${case%% *}" "${case#* }")
  "$mugzap" filter "${words[@]}" "$small" -o "$dir/bad.png" >/dev/null 2>"$dir/err"
  check "filter $case" 64 $?
  [[ $(wc -l <"$dir/err") == 2 ]] || fail "filter $case: $(cat "$dir/err")"
done
"$mugzap" filter 2>/dev/null
check "no filter name" 64 $?

# A blend partner smaller than the photo.
"$mugzap" filter overlay "$small" "$dir/sepia.png" -o "$dir/bad.png" >/dev/null  # the same size: fine
check "partner of the same size" 0 $?
rm -f "$dir/bad.png"
"$mugzap" filter merge "$dir/partner.jpg" "$fixtures/../../../assets/sample.jpg" -o "$dir/bad.png" 2>"$dir/err"
check "smaller partner" 64 $?
grep -q "smaller than PHOTO" "$dir/err" || fail "smaller partner: $(cat "$dir/err")"

# Unreadable input is a failure (1), never a partial file.
echo "not a photo" >"$dir/text.jpg"
"$mugzap" filter sepia "$dir/text.jpg" -o "$dir/bad.png" 2>/dev/null
check "text photo" 1 $?
"$mugzap" filter merge "$dir/text.jpg" "$small" -o "$dir/bad.png" 2>/dev/null
check "text partner" 1 $?
[[ ! -e "$dir/bad.png" ]] || fail "a failed filter left bad.png"
[[ -z "$(ls -A "$dir" | grep -v -E '\.(png|jpg|txt)$|^err$')" ]] || fail "files left behind: $(ls -A "$dir")"

exit $((failures > 0))
