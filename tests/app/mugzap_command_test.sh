#!/usr/bin/env bash
# The mugzap command end to end: success, bad input, bad usage; never a partial file.
set -u
mugzap=$1
assets=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
check() {  # check NAME EXPECTED_STATUS ACTUAL_STATUS
  if [[ "$2" != "$3" ]]; then echo "FAIL: $1: exit $3, expected $2"; failures=$((failures + 1)); fi
}

"$mugzap" fit "$assets/sample.jpg" -o "$dir/ok.jpg" >/dev/null
check "fit the sample" 0 $?
[[ -s "$dir/ok.jpg" ]] || { echo "FAIL: no output"; failures=$((failures + 1)); }

echo "not a photo" >"$dir/text.jpg"
"$mugzap" fit "$dir/text.jpg" -o "$dir/bad.jpg" 2>"$dir/err"
check "text file" 1 $?
grep -q "Not a JPEG or PNG" "$dir/err" || { echo "FAIL: unclear error: $(cat "$dir/err")"; failures=$((failures + 1)); }

head -c 20000 "$assets/sample.jpg" >"$dir/truncated.jpg"
"$mugzap" fit "$dir/truncated.jpg" -o "$dir/bad.jpg" 2>/dev/null
check "truncated photo" 1 $?

"$mugzap" fit "$dir/missing.jpg" -o "$dir/bad.jpg" 2>/dev/null
check "missing photo" 1 $?

"$mugzap" fit "$assets/sample.jpg" -o "$dir/no/such/folder/out.jpg" 2>/dev/null
check "unwritable output" 1 $?

"$mugzap" fit 2>/dev/null
check "no photo" 64 $?
"$mugzap" frobnicate 2>/dev/null
check "unknown command" 64 $?
"$mugzap" --help >/dev/null
check "help" 0 $?

leftovers=$(ls "$dir" | grep -v -E '^(ok\.jpg|text\.jpg|truncated\.jpg|err)$')
[[ -z "$leftovers" ]] || { echo "FAIL: files left behind: $leftovers"; failures=$((failures + 1)); }

exit $((failures > 0))
