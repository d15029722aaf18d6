#!/usr/bin/env bash
# vlq-bundle from the command line: usage errors, input it cannot use (nothing
# left behind), a sound bundle and a damaged copy of it.
# usage: vlq_bundle_test.sh VLQ_BUNDLE SHIPPED_BUNDLE
set -u
tool=$(realpath "$1")
shipped=$(realpath "$2")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# expect NAME STATUS TEXT COMMAND...: the exit status, and TEXT somewhere on standard error.
expect() {
  local name=$1 status=$2 text=$3
  shift 3
  "$@" 2>err.txt
  local got=$?
  [[ $got == "$status" ]] || fail "$name: status $got, wanted $status"
  [[ -z $text ]] || grep -qF -- "$text" err.txt || fail "$name: no \"$text\" in: $(cat err.txt)"
}

expect "no command" 64 "usage:" "$tool"
expect "unknown command" 64 "unknown command: pack" "$tool" pack a b c
expect "build without its folder" 64 "build takes" "$tool" build grid.json
expect "check without a bundle" 64 "check takes" "$tool" check

mkdir images
printf 'not json' >bad.json
expect "JSON that is no object" 1 "bad.json is not a JSON object" "$tool" build bad.json images out.bundle
printf '{"featured": {"icon_url": "missing.png"}}' >grid.json
expect "a missing image" 1 "missing.png" "$tool" build grid.json images out.bundle
[[ -z $(ls -A . | grep -v -e '^images$' -e '\.json$' -e '^err.txt$') ]] || fail "left behind: $(ls -A)"

expect "the shipped grid" 0 "" "$tool" check "$shipped"
cp -r "$shipped" copy.bundle
image=$(ls copy.bundle | grep -v promotion.enc | head -n 1)
printf 'XXXXXXXXXXXXXXXX' | dd of="copy.bundle/$image" bs=1 seek=40 conv=notrunc 2>/dev/null
expect "a damaged image" 1 "$image: cannot be decrypted" "$tool" check copy.bundle
rm copy.bundle/promotion.enc
expect "no promotion resource" 1 "no promotion resource" "$tool" check copy.bundle

((failures == 0)) && echo "all vlq-bundle cases passed"
exit $((failures > 0))
