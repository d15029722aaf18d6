#!/usr/bin/env bash
# The mugzap command end to end: success, bad input, bad usage; never a partial file.
set -u
mugzap=$1
assets=$2
fixtures=$(dirname "$0")/fixtures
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
grep -q "Not a JPEG, PNG" "$dir/err" || { echo "FAIL: unclear error: $(cat "$dir/err")"; failures=$((failures + 1)); }

head -c 20000 "$assets/sample.jpg" >"$dir/truncated.jpg"
"$mugzap" fit "$dir/truncated.jpg" -o "$dir/bad.jpg" 2>/dev/null
check "truncated photo" 1 $?

"$mugzap" fit "$dir/missing.jpg" -o "$dir/bad.jpg" 2>/dev/null
check "missing photo" 1 $?

"$mugzap" fit "$assets/sample.jpg" -o "$dir/no/such/folder/out.jpg" 2>/dev/null
check "unwritable output" 1 $?

"$mugzap" bomb "$assets/sample.jpg" -o "$dir/bombed.jpg" --rebomb 2 >/dev/null
check "bomb the sample" 0 $?
[[ -s "$dir/bombed.jpg" ]] || { echo "FAIL: no bombed output"; failures=$((failures + 1)); }

# --blend changes the pasted copies; without it the paste is the plain one.
"$mugzap" bomb "$assets/sample.jpg" -o "$dir/plain.jpg" >/dev/null
"$mugzap" bomb "$assets/sample.jpg" -o "$dir/blended.jpg" --blend >/dev/null
check "bomb with --blend" 0 $?
[[ -s "$dir/blended.jpg" ]] && ! cmp -s "$dir/plain.jpg" "$dir/blended.jpg" ||
  { echo "FAIL: --blend gave the plain paste"; failures=$((failures + 1)); }

"$mugzap" detect "$assets/sample.jpg" >"$dir/faces.json"
check "detect" 0 $?
count=$(grep -c '"index"' "$dir/faces.json")
[[ "$count" == 3 ]] || { echo "FAIL: detect found $count faces, expected 3"; failures=$((failures + 1)); }

"$mugzap" bomb "$fixtures/no_faces.jpg" -o "$dir/none.jpg" 2>"$dir/err"
status=$?
check "photo without faces" 2 $status
[[ $status == 2 ]] || sed 's/^/  its stderr: /' "$dir/err"
grep -q "Two or more faces needed for bombing" "$dir/err" || { echo "FAIL: no faces message"; failures=$((failures + 1)); }

mkdir "$dir/batch"
"$mugzap" bomb "$assets/sample.jpg" "$fixtures/no_faces.jpg" "$dir/text.jpg" -d "$dir/batch" 2>/dev/null
check "batch with a failure" 1 $?
[[ -s "$dir/batch/sample-bombed.jpg" && ! -e "$dir/batch/no_faces-bombed.jpg" && ! -e "$dir/batch/text-bombed.jpg" ]] ||
  { echo "FAIL: batch outputs: $(ls "$dir/batch")"; failures=$((failures + 1)); }

"$mugzap" bomb "$assets/sample.jpg" --rebomb x 2>/dev/null
check "bad rebomb count" 64 $?
"$mugzap" fit 2>/dev/null
check "no photo" 64 $?
"$mugzap" frobnicate 2>/dev/null
check "unknown command" 64 $?
"$mugzap" --help >"$dir/help.txt" 2>"$dir/err"
check "help" 0 $?
[[ $(wc -l <"$dir/help.txt") -gt 20 && ! -s "$dir/err" ]] || { echo "FAIL: --help not whole on standard output"; failures=$((failures + 1)); }
"$mugzap" bomb "$assets/sample.jpg" --frob 2>"$dir/err" >/dev/null
check "unknown option" 64 $?
[[ "$(cat "$dir/err")" == "mugzap: unknown option --frob"$'\n'"Try 'mugzap --help'" ]] ||
  { echo "FAIL: usage error is not one line and the hint: $(cat "$dir/err")"; failures=$((failures + 1)); }

leftovers=$(ls "$dir" | grep -v -E '^(ok\.jpg|text\.jpg|truncated\.jpg|err|help\.txt|bombed\.jpg|plain\.jpg|blended\.jpg|faces\.json|batch)$')
[[ -z "$leftovers" ]] || { echo "FAIL: files left behind: $leftovers"; failures=$((failures + 1)); }

exit $((failures > 0))
