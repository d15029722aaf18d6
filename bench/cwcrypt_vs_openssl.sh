#!/usr/bin/env bash
# Times cwcrypt (version-2 container) against `openssl enc -aes-256-cbc` on the
# same file, side by side in one run, and one PBKDF2 derivation.
# Usage: bench/cwcrypt_vs_openssl.sh PATH/TO/cwcrypt [SIZE_MIB] [RUNS]
set -euo pipefail
cwcrypt=$(realpath "$1")
mib=${2:-256}
runs=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

head -c $((mib * 1048576)) /dev/urandom >plain.bin
bytes=$(stat -c %s plain.bin)

# Best wall time of $runs runs of a command, in seconds. The output file
# named first is removed before each run, so that no run gets to reuse the
# page-cache pages of the previous one's output.
best() {
  local output=$1 best_time=
  shift
  for ((i = 0; i < runs; i++)); do
    rm -f "$output"
    sync
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    best_time=$(echo "$start $end ${best_time:-}" | awk '{t = $2 - $1; if ($3 == "" || t < $3) t = t; else t = $3; printf "%.4f", t}')
  done
  echo "$best_time"
}
rate() { awk -v b="$bytes" -v t="$1" 'BEGIN { printf "%.0f", b / t / 1e6 }'; }

# Files land in the page cache first, so that both sides read and write memory, not the disk.
"$cwcrypt" encrypt --password bench plain.bin plain.cw
openssl enc -aes-256-cbc -pbkdf2 -pass pass:bench -in plain.bin -out plain.ossl 2>/dev/null

cw_enc=$(best out.cw "$cwcrypt" encrypt --password bench plain.bin out.cw)
cw_dec=$(best out.back "$cwcrypt" decrypt --password bench plain.cw out.back)
os_enc=$(best out.ossl openssl enc -aes-256-cbc -pbkdf2 -pass pass:bench -in plain.bin -out out.ossl)
os_dec=$(best out.ossl.back openssl enc -d -aes-256-cbc -pbkdf2 -pass pass:bench -in plain.ossl -out out.ossl.back)
cmp -s plain.bin out.back || { echo "cwcrypt round trip differs" >&2; exit 1; }

# One container of nothing costs what its key derivations cost.
head -c 0 /dev/zero >empty.bin
cw_small=$(best empty.cw "$cwcrypt" encrypt --password bench empty.bin empty.cw)
pbkdf2=$(best /dev/null/none openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt pass:bench -kdfopt hexsalt:0011223344556677 -kdfopt iter:10000 PBKDF2)

printf '%-44s %8s %8s\n' "on $mib MiB, best of $runs" seconds MB/s
printf '%-44s %8s %8s\n' "cwcrypt encrypt (AES-256-CBC + HMAC-SHA256)" "$cw_enc" "$(rate "$cw_enc")"
printf '%-44s %8s %8s\n' "openssl enc -aes-256-cbc" "$os_enc" "$(rate "$os_enc")"
printf '%-44s %8s %8s\n' "cwcrypt decrypt (checks the HMAC)" "$cw_dec" "$(rate "$cw_dec")"
printf '%-44s %8s %8s\n' "openssl enc -d -aes-256-cbc" "$os_dec" "$(rate "$os_dec")"
awk -v a="$os_enc" -v b="$cw_enc" -v c="$os_dec" -v d="$cw_dec" \
  'BEGIN { printf "ratio cwcrypt/openssl speed: encrypt %.2f, decrypt %.2f\n", a / b, c / d }'
printf '%-44s %8s\n' "cwcrypt encrypt of an empty file (2 PBKDF2)" "$cw_small"
printf '%-44s %8s\n' "openssl kdf PBKDF2 (1 derivation, process)" "$pbkdf2"
