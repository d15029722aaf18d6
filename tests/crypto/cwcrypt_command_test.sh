#!/usr/bin/env bash
# cwcrypt end to end: interoperability with the openssl command in both
# directions and both formats, and what the command does with bad input.
# Usage: cwcrypt_command_test.sh PATH/TO/cwcrypt
set -uo pipefail
cwcrypt=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
same() { cmp -s "$1" "$2" || fail "$3: $1 and $2 differ"; }
hexof() { od -An -v -tx1 "$1" | tr -d ' \n'; }
# Runs cwcrypt expecting failure: exit status 1, the message on stderr, no OUT left behind.
expect_failure() {
  local what=$1 message=$2 out=$3
  shift 3
  "$cwcrypt" "$@" 2>err.txt >stdout.bin
  local status=$?
  [[ $status == 1 ]] || fail "$what: exit status $status, not 1"
  grep -qF -- "$message" err.txt || fail "$what: message '$(cat err.txt)' lacks '$message'"
  [[ -z $out || ! -e $out ]] || fail "$what: left $out behind"
  [[ ! -s stdout.bin ]] || fail "$what: wrote to standard output"
  ls | grep -q '\.cwcrypt-' && fail "$what: left a temporary file behind"
}

head -c 1000003 /dev/urandom >plain.bin
: >empty.bin
printf 'sixteen bytes!!!' >block.bin
password='Grüße, Welt 🔑'
printf '%s\n' "$password" >password.txt

# --- version 2, our own round trip, through files and through pipes ---
for f in plain.bin empty.bin block.bin; do
  "$cwcrypt" encrypt --password "$password" "$f" "$f.cw" || fail "encrypt $f"
  "$cwcrypt" decrypt --password-file password.txt "$f.cw" "$f.back" || fail "decrypt $f"
  same "$f" "$f.back" "version-2 round trip of $f"
done
[[ $(stat -c %s empty.bin.cw) == 82 ]] || fail "empty input should give 82 bytes"
[[ $(stat -c %s block.bin.cw) == 98 ]] || fail "16 bytes should give 98 bytes"
"$cwcrypt" encrypt --password pw <plain.bin | "$cwcrypt" decrypt --password pw >piped.back || fail "pipes"
same plain.bin piped.back "round trip through pipes"
"$cwcrypt" encrypt --password pw - - <block.bin | "$cwcrypt" decrypt --password pw - piped2.back || fail "dashes"
same block.bin piped2.back "round trip with - for the standard streams"

# --- version 2 built by the openssl command alone, read by cwcrypt ---
kdf() { openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt "pass:$1" -kdfopt "hexsalt:$2" -kdfopt iter:10000 PBKDF2 | tr -d ':\n'; }
esalt=0011223344556677 hsalt=8899aabbccddeeff iv=000102030405060708090a0b0c0d0e0f
ekey=$(kdf "$password" $esalt)
hkey=$(kdf "$password" $hsalt)
printf '\x02\x01' >made.cw
printf '%s%s%s' $esalt $hsalt $iv | sed 's/../\\x&/g' | xargs -0 printf >>made.cw
openssl enc -aes-256-cbc -K "$ekey" -iv $iv -in plain.bin >>made.cw
openssl dgst -sha256 -mac HMAC -macopt "hexkey:$hkey" -binary made.cw >made.mac
cat made.mac >>made.cw
"$cwcrypt" decrypt --password "$password" made.cw made.back || fail "decrypt a container made by openssl"
same plain.bin made.back "container made by openssl"
# and key-based: version, options 0, IV, ciphertext, HMAC
printf '\x02\x00' >keyed.cw
printf '%s' $iv | sed 's/../\\x&/g' | xargs -0 printf >>keyed.cw
openssl enc -aes-256-cbc -K "$ekey" -iv $iv -in block.bin >>keyed.cw
openssl dgst -sha256 -mac HMAC -macopt "hexkey:$hkey" -binary keyed.cw >keyed.mac
cat keyed.mac >>keyed.cw
"$cwcrypt" decrypt --key "$ekey" --hmac-key "$hkey" keyed.cw keyed.back || fail "decrypt a key-based container made by openssl"
same block.bin keyed.back "key-based container made by openssl"

# --- a cwcrypt container taken apart and checked by the openssl command ---
cw=plain.bin.cw
size=$(stat -c %s $cw)
salt_e=$(head -c 10 $cw | tail -c 8 | od -An -v -tx1 | tr -d ' \n')
salt_h=$(head -c 18 $cw | tail -c 8 | od -An -v -tx1 | tr -d ' \n')
civ=$(head -c 34 $cw | tail -c 16 | od -An -v -tx1 | tr -d ' \n')
[[ $(head -c 2 $cw | od -An -tx1 | tr -d ' \n') == 0201 ]] || fail "version 2, password-based"
head -c $((size - 32)) $cw >signed.part
tail -c 32 $cw >stored.mac
openssl dgst -sha256 -mac HMAC -macopt "hexkey:$(kdf "$password" "$salt_h")" -binary signed.part >computed.mac
same stored.mac computed.mac "HMAC of a cwcrypt container, computed by openssl"
tail -c +35 signed.part | openssl enc -d -aes-256-cbc -K "$(kdf "$password" "$salt_e")" -iv "$civ" >opened.bin ||
  fail "openssl could not decrypt the ciphertext"
same plain.bin opened.bin "ciphertext of a cwcrypt container, decrypted by openssl"

# --- the OpenSSL format, both ways ---
for f in plain.bin empty.bin block.bin; do
  openssl enc -aes-256-cbc -md md5 -salt -pass "pass:$password" -in "$f" -out "$f.ossl" 2>/dev/null
  "$cwcrypt" decrypt --openssl --password "$password" "$f.ossl" "$f.ossl.back" || fail "decrypt openssl's $f"
  same "$f" "$f.ossl.back" "openssl enc -> cwcrypt --openssl for $f"
  "$cwcrypt" encrypt --openssl --password-file password.txt "$f" "$f.ours"
  openssl enc -d -aes-256-cbc -md md5 -pass "pass:$password" -in "$f.ours" -out "$f.ours.back" 2>/dev/null ||
    fail "openssl could not read our $f"
  same "$f" "$f.ours.back" "cwcrypt --openssl -> openssl enc -d for $f"
done
key=$(head -c 32 /dev/urandom | od -An -v -tx1 | tr -d ' \n')
"$cwcrypt" encrypt --openssl --key "$key" --iv $iv block.bin block.k
openssl enc -aes-256-cbc -K "$key" -iv $iv -in block.bin -out block.k.openssl
same block.k block.k.openssl "key and IV route matches openssl enc -K -iv"

# --- bad input: exit status 1, a clear message, nothing left behind ---
cp block.bin.cw tampered.cw
# Flip a byte rather than write a fixed one: the ciphertext is random, so a fixed byte may already be there.
byte=$(od -An -tu1 -j50 -N1 tampered.cw | tr -d ' ')
printf "\\x$(printf %02x $((byte ^ 1)))" | dd of=tampered.cw bs=1 seek=50 conv=notrunc status=none
cmp -s block.bin.cw tampered.cw && fail "the tampering changed nothing"
expect_failure "tampered ciphertext" "HMAC Mismatch" out.bin decrypt --password "$password" tampered.cw out.bin
expect_failure "wrong password" "HMAC Mismatch: wrong password" out.bin decrypt --password nope block.bin.cw out.bin
expect_failure "wrong password to stdout" "HMAC Mismatch" "" decrypt --password nope plain.bin.cw
cp block.bin.cw v3.cw
printf '\x03' | dd of=v3.cw bs=1 conv=notrunc status=none
expect_failure "version byte 3" "Unknown header" out.bin decrypt --password "$password" v3.cw out.bin
expect_failure "not a salted openssl file" "Unknown header" out.bin decrypt --openssl --password x block.bin.cw out.bin
head -c 20 block.bin.cw >short.cw
expect_failure "cut inside the header" "Truncated data" out.bin decrypt --password "$password" short.cw out.bin
expect_failure "empty input" "Truncated data" out.bin decrypt --password "$password" empty.bin out.bin
head -c $(( $(stat -c %s plain.bin.cw) - 1 )) plain.bin.cw >cut.cw
expect_failure "cut short at the end" "HMAC Mismatch" "" decrypt --password "$password" cut.cw
expect_failure "missing input file" "cannot open" out.bin decrypt --password x no-such-file out.bin
expect_failure "no password" "give one of" out.bin encrypt block.bin out.bin
expect_failure "two passwords" "once" out.bin encrypt --password a --password b block.bin out.bin
expect_failure "short key" "--key must be 32 bytes" out.bin encrypt --key 0011 --hmac-key 00 block.bin out.bin
expect_failure "key without HMAC key" "--key needs --hmac-key" out.bin encrypt --key "$key" block.bin out.bin
expect_failure "bad hex" "hexadecimal" out.bin encrypt --key xyz0 --hmac-key 00 block.bin out.bin
expect_failure "unknown verb" "encrypt or decrypt" out.bin frobnicate block.bin out.bin
expect_failure "unknown option" "unknown option" out.bin encrypt --pasword x block.bin out.bin
expect_failure "key-based container with a password" "made with keys" out.bin decrypt --password x keyed.cw out.bin
expect_failure "password container with keys" "made with a password" out.bin decrypt --key "$ekey" --hmac-key "$hkey" made.cw out.bin
expect_failure "empty password" "the password is empty" out.bin encrypt --password "" block.bin out.bin
: >empty-password.txt
expect_failure "empty password file" "the password is empty" out.bin decrypt --password-file empty-password.txt block.bin.cw out.bin

# --- warnings: one line on standard error, the work still done ---
"$cwcrypt" encrypt --password pw block.bin warned.cw 2>err.txt || fail "encrypt with --password"
grep -q "warning: --password can be seen" err.txt || fail "no warning about --password: $(cat err.txt)"
"$cwcrypt" encrypt --openssl --password-file password.txt block.bin warned.ossl 2>err.txt || fail "encrypt --openssl"
grep -q "warning: .*one round of MD5" err.txt || fail "no warning about the OpenSSL key derivation: $(cat err.txt)"
"$cwcrypt" decrypt --password-file password.txt block.bin.cw quiet.bin 2>err.txt || fail "decrypt with a password file"
[[ ! -s err.txt ]] || fail "a password file needs no warning: $(cat err.txt)"

# --- output modes: the umask for a new file, the old mode for a replaced one ---
modecase() {  # umask, existing mode or -, expected mode
  rm -f moded.bin
  if [[ $2 != - ]]; then printf 'old' >moded.bin && chmod "$2" moded.bin; fi
  (umask "$1" && "$cwcrypt" decrypt --password-file password.txt block.bin.cw moded.bin) || fail "decrypt for modes $*"
  [[ $(stat -c %a moded.bin) == "$3" ]] || fail "umask $1, existing $2: mode $(stat -c %a moded.bin), not $3"
}
modecase 077 - 600
modecase 022 - 644
modecase 022 600 600
modecase 077 640 640

# --- a signal in the middle leaves no temporary file of unchecked plaintext ---
# (SIGINT too, but a background job of a script has it ignored.)
for sig in TERM HUP; do
  rm -f slow.fifo
  mkfifo slow.fifo
  "$cwcrypt" decrypt --password-file password.txt slow.fifo killed.bin 2>/dev/null &
  pid=$!
  exec 3>slow.fifo
  head -c 500000 plain.bin.cw >&3
  for _ in $(seq 200); do ls | grep -q '^killed\.bin\.cwcrypt-' && break; sleep 0.05; done
  temporary=$(ls | grep '^killed\.bin\.cwcrypt-')
  [[ -n $temporary ]] || fail "SIG$sig: no temporary file while decrypting"
  [[ -z $temporary || $(stat -c %a "$temporary") == 600 ]] || fail "SIG$sig: the temporary file is not 0600"
  kill -"$sig" $pid
  for _ in $(seq 200); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
  exec 3>&-  # the end of the input, for a cwcrypt that lived on
  wait $pid
  status=$?
  [[ $status -gt 128 ]] || fail "SIG$sig: exit status $status, not death by the signal"
  ! ls | grep -q '\.cwcrypt-' || fail "SIG$sig: left $(ls | grep '\.cwcrypt-') behind"
  [[ ! -e killed.bin ]] || fail "SIG$sig: wrote killed.bin"
done

# A failure leaves an existing output file as it was.
printf 'keep me' >existing.txt
expect_failure "existing output kept" "HMAC Mismatch" "" decrypt --password nope block.bin.cw existing.txt
[[ $(cat existing.txt) == "keep me" ]] || fail "a failed decryption changed the existing output file"
"$cwcrypt" --help | grep -q "usage: cwcrypt" || fail "--help"
"$cwcrypt" 2>err.txt
[[ $? == 1 && "$(cat err.txt)" == "cwcrypt: say encrypt or decrypt"$'\n'"Try 'cwcrypt --help'" ]] ||
  fail "a usage error is not one line and the hint: $(cat err.txt)"

# --- path kinds: folders, links, pipes, devices and "-", as input and as output ---
mkdir folder
ln -s block.bin link.bin
ln -s nowhere.bin dangling.bin
mkfifo pipe
roundtrip() {  # roundtrip CONTAINER ORIGINAL WHAT: the container decrypts to the original
  "$cwcrypt" decrypt --password-file password.txt "$1" check.bin && same "$2" check.bin "$3" || fail "$3"
  rm -f check.bin
}
expect_failure "input folder" "folder is a folder, not a file" out.cw encrypt --password-file password.txt folder out.cw
expect_failure "missing input" "cannot open missing.bin: No such file" out.cw encrypt --password-file password.txt missing.bin out.cw
expect_failure "dangling input link" "cannot open dangling.bin: No such file" out.cw \
  encrypt --password-file password.txt dangling.bin out.cw
"$cwcrypt" encrypt --password-file password.txt link.bin in-link.cw && roundtrip in-link.cw block.bin "input through a link"
"$cwcrypt" encrypt --password-file password.txt /dev/null in-null.cw && roundtrip in-null.cw empty.bin "input /dev/null"
"$cwcrypt" encrypt --password-file password.txt - in-stdin.cw <block.bin && roundtrip in-stdin.cw block.bin "input -"
cat block.bin >pipe &
"$cwcrypt" encrypt --password-file password.txt pipe in-pipe.cw && roundtrip in-pipe.cw block.bin "input from a pipe"
wait

expect_failure "output folder" "cannot write over the folder folder" "" encrypt --password-file password.txt block.bin folder
[[ -d folder && -z $(ls folder) ]] || fail "output folder: the folder changed"
printf old >target.bin
ln -s target.bin out-link.cw
"$cwcrypt" encrypt --password-file password.txt block.bin out-link.cw || fail "output through a link"
[[ -L out-link.cw ]] && roundtrip target.bin block.bin "output through a link" || fail "output through a link: link replaced"
ln -s made.cw out-dangling.cw
"$cwcrypt" encrypt --password-file password.txt block.bin out-dangling.cw || fail "output through a dangling link"
[[ -L out-dangling.cw ]] && roundtrip made.cw block.bin "output through a dangling link" || fail "dangling link replaced"
cat pipe >from-pipe.cw &
"$cwcrypt" encrypt --password-file password.txt block.bin pipe || fail "output to a pipe"
wait
[[ -p pipe ]] && roundtrip from-pipe.cw block.bin "output to a pipe" || fail "output to a pipe: the pipe went"
cat pipe >from-pipe.txt &
"$cwcrypt" decrypt --password-file password.txt block.bin.cw pipe || fail "decrypting to a pipe"
wait
same block.bin from-pipe.txt "decrypting to a pipe"
cat pipe >from-pipe.txt &
expect_failure "a failed decryption to a pipe" "HMAC Mismatch" "" decrypt --password nope block.bin.cw pipe
wait
[[ ! -s from-pipe.txt ]] || fail "a failed decryption wrote into the pipe"
expect_failure "a pipe nobody reads" "nobody reads pipe" "" encrypt --password-file password.txt block.bin pipe
"$cwcrypt" encrypt --password-file password.txt block.bin /dev/null && [[ -c /dev/null ]] || fail "output /dev/null"
"$cwcrypt" encrypt --password-file password.txt block.bin - >out-stdout.cw && roundtrip out-stdout.cw block.bin "output -"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "all cwcrypt command checks passed"
