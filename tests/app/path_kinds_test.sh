#!/usr/bin/env bash
# What mugzap does with every kind of path it may be given to read or to write:
# folders, missing and unreadable files, links, pipes, devices and "-".
# usage: path_kinds_test.sh MUGZAP ASSETS [MUGZAP_APP]
set -u
mugzap=$(realpath "$1")
app=${3:+$(realpath "$3")}
sample=$(realpath "$2/sample.jpg")
dir=$(mktemp -d)
cleanup() {
  jobs -p | xargs -r kill 2>/dev/null
  chmod -R u+rwx "$dir"
  rm -rf "$dir"
}
trap cleanup EXIT
cd "$dir" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
is_jpeg() { [[ "$(head -c 3 "$1" 2>/dev/null | od -An -tx1 | tr -d ' ')" == ffd8ff ]]; }
# expect NAME STATUS TEXT COMMAND...: the exit status, and TEXT on standard error (none when empty).
expect() {
  local name=$1 status=$2 text=$3
  shift 3
  "$@" >out.txt 2>err.txt
  local got=$?
  [[ $got == "$status" ]] || fail "$name: exit $got, expected $status ($(cat err.txt))"
  if [[ -n $text ]]; then
    grep -qF -- "$text" err.txt || fail "$name: error '$(cat err.txt)' lacks '$text'"
    [[ $(wc -l <err.txt) == 1 ]] || fail "$name: not one line: $(cat err.txt)"
  fi
}

# --- reading: each kind of path as the photo of each command ---
mkdir folder.jpg
: >empty.jpg
echo "not a photo" >text.jpg
cp "$sample" photo.jpg
ln -s photo.jpg link.jpg
ln -s nowhere.jpg dangling.jpg
mkfifo fifo.jpg
printf '\377\330\377' >unreadable.jpg
chmod 000 unreadable.jpg
root_reads=0
head -c 1 unreadable.jpg >/dev/null 2>&1 && root_reads=1

read_cases=(  # path | status | error
  "folder.jpg|1|folder.jpg is a folder, not a photo"
  "missing.jpg|1|Cannot open missing.jpg: No such file or directory"
  "unreadable.jpg|1|Cannot open unreadable.jpg: Permission denied"
  "empty.jpg|1|empty.jpg: No image data"
  "text.jpg|1|text.jpg: Not a JPEG, PNG, WebP, HEIC or AVIF image"
  "link.jpg|0|"
  "dangling.jpg|1|Cannot open dangling.jpg: No such file or directory"
  "fifo.jpg|1|fifo.jpg is not a regular file"
  "/dev/null|1|/dev/null is not a regular file"
  "-|1|Cannot open -: No such file or directory"
)
for c in "${read_cases[@]}"; do
  IFS='|' read -r path status text <<<"$c"
  if [[ $path == unreadable.jpg && $root_reads == 1 ]]; then
    echo "note: skipping the unreadable photo: this user reads files of mode 000"
    continue
  fi
  # A writer waits on the pipe; the reader must neither hang nor take it for a photo.
  [[ $path == fifo.jpg ]] && { cat "$sample" >fifo.jpg 2>/dev/null & }
  expect "fit $path" "$status" "$text" "$mugzap" fit "$path" -o fitted.jpg
  expect "bomb $path" "$status" "$text" "$mugzap" bomb "$path" -o bombed.jpg
  expect "detect $path" "$status" "$text" "$mugzap" detect "$path"
  # The application refuses what it cannot open before it opens a window (the rest it would open,
  # and say in an alert what is wrong with the picture).
  if [[ -n $app && $text == *"Cannot open"* || -n $app && $text == *" is "* ]] && [[ $path != - ]]; then
    expect "mugzap-app $path" "$status" "$text" env -u DISPLAY -u WAYLAND_DISPLAY "$app" "$path"
    grep -qF "mugzap-app: " err.txt || fail "mugzap-app $path: $(cat err.txt)"
  fi
  if [[ $status == 0 ]]; then
    is_jpeg fitted.jpg && is_jpeg bombed.jpg || fail "$path: no JPEG written"
  else
    [[ ! -e fitted.jpg && ! -e bombed.jpg ]] || fail "$path: wrote output for a bad photo"
  fi
  rm -f fitted.jpg bombed.jpg
  jobs -p | xargs -r kill 2>/dev/null
  wait 2>/dev/null
done

# A photo that cannot be read leaves nothing behind in the cache.
XDG_CACHE_HOME="$dir/fresh-cache" expect "bomb folder, cache untouched" 1 "is a folder" "$mugzap" bomb folder.jpg
[[ ! -e fresh-cache/mugzap ]] || fail "a photo that could not be read left files in the cache"

# --- writing: each kind of path as the output of fit and bomb ---
for command in fit bomb; do
  rm -rf out && mkdir out && cd out || exit 1
  mkdir folder.jpg
  : >empty.jpg
  echo old >target.jpg
  ln -s target.jpg link.jpg
  mkdir sub
  ln -s sub/made.jpg dangling.jpg
  mkfifo fifo.jpg
  mkdir locked
  chmod 555 locked

  expect "$command -o folder" 1 "Cannot write over the folder folder.jpg" "$mugzap" $command "$sample" -o folder.jpg
  [[ -d folder.jpg && -z $(ls folder.jpg) ]] || fail "$command -o folder: the folder changed"
  expect "$command -o new path" 0 "" "$mugzap" $command "$sample" -o new.jpg
  is_jpeg new.jpg || fail "$command -o new path: no JPEG"
  expect "$command -o missing folder" 1 "Cannot create a file beside no/such/out.jpg" \
    "$mugzap" $command "$sample" -o no/such/out.jpg
  if [[ $root_reads == 0 ]]; then
    expect "$command -o unwritable folder" 1 "Permission denied" "$mugzap" $command "$sample" -o locked/out.jpg
  fi
  expect "$command -o empty file" 0 "" "$mugzap" $command "$sample" -o empty.jpg
  [[ -f empty.jpg && ! -L empty.jpg ]] && is_jpeg empty.jpg || fail "$command -o empty file: not replaced by a JPEG"
  expect "$command -o link" 0 "" "$mugzap" $command "$sample" -o link.jpg
  [[ -L link.jpg ]] || fail "$command -o link: the link was replaced"
  is_jpeg target.jpg || fail "$command -o link: its target was not written"
  expect "$command -o dangling link" 0 "" "$mugzap" $command "$sample" -o dangling.jpg
  [[ -L dangling.jpg ]] && is_jpeg sub/made.jpg || fail "$command -o dangling link: the link's file was not made"
  cat fifo.jpg >from-fifo.jpg &
  expect "$command -o fifo" 0 "" "$mugzap" $command "$sample" -o fifo.jpg
  wait
  [[ -p fifo.jpg ]] && is_jpeg from-fifo.jpg || fail "$command -o fifo: the reader got no JPEG, or the pipe went"
  expect "$command -o /dev/null" 0 "" "$mugzap" $command "$sample" -o /dev/null
  [[ -c /dev/null ]] || fail "$command -o /dev/null: the device went"
  expect "$command -o -" 0 "" "$mugzap" $command "$sample" -o -
  is_jpeg out.txt || fail "$command -o -: standard output is no JPEG"
  leftovers=$(find . -name '*.jpg.*')
  [[ -z $leftovers ]] || fail "$command: temporary files left: $leftovers"
  cd .. || exit 1
  chmod -R u+rwx out
done

# --- a batch goes on past the photos it cannot read ---
mkdir batch
cp "$sample" first.jpg
cp "$sample" last.jpg
"$mugzap" bomb first.jpg folder.jpg text.jpg last.jpg -d batch >out.txt 2>err.txt
status=$?
[[ $status == 1 ]] || fail "batch: exit $status, expected 1"
grep -qF "folder.jpg is a folder" err.txt && grep -qF "text.jpg: Not a JPEG" err.txt ||
  fail "batch: failed photos not reported: $(cat err.txt)"
is_jpeg batch/first-bombed.jpg && is_jpeg batch/last-bombed.jpg || fail "batch: good photos not written: $(ls batch)"
[[ ! -e batch/folder-bombed.jpg && ! -e batch/text-bombed.jpg ]] || fail "batch: output for a bad photo"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "all path kinds handled"
