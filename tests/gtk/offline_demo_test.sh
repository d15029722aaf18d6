#!/usr/bin/env bash
# scripts/offline-demo.sh with a checker in the application's place: every stand-in listens
# on its port by the time the application starts, gets the script's arguments, and the
# stand-ins are gone once it has quit.
# usage: offline_demo_test.sh SOURCE-ROOT BUILD-DIR
set -euo pipefail
root=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/check" <<'CHECK'
#!/usr/bin/env bash
for url in http://127.0.0.1:47301/me http://127.0.0.1:47302/oauth/authorize \
           http://127.0.0.1:47303/rest/v1/track/app_start http://127.0.0.1:47304/apps/42; do
  code=$(curl -s -o /dev/null -w '%{http_code}' "$url") || { echo "nothing at $url"; exit 1; }
  echo "$url $code"
done
echo "the application got: $*"
CHECK
chmod +x "$work/check"
out=$(MUGZAP_OFFLINE_BUILD=$build MUGZAP_APP=$work/check bash "$root/scripts/offline-demo.sh" photo.jpg)
echo "$out"
grep -q '^graph http://127.0.0.1:47301/$' <<<"$out"
grep -q '^http://127.0.0.1:47304/apps/42 200$' <<<"$out"
grep -q '^the application got: photo.jpg$' <<<"$out"
if curl -s -o /dev/null http://127.0.0.1:47304/; then echo "the stand-ins outlived the application"; exit 1; fi
echo "offline demo ok"
