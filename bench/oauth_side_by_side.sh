#!/usr/bin/env bash
# Times signing a typical request (a POST with a three-parameter form body and
# a token; nonce and timestamp made anew each time) in our signer and in the
# npm package oauth-1.0a with node's crypto, side by side in one run. Both
# sides report wall and CPU time per request; on a loaded machine the CPU time
# is the fairer figure.
# Usage: bench/oauth_side_by_side.sh PATH/TO/mugzap_twitter_bench [ITERATIONS]
set -euo pipefail
bench=$(realpath "$1")
iterations=${2:-200000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm install --no-audit --no-fund --silent oauth-1.0a@2 >/dev/null)

cat >"$work/sign.js" <<'JS'
const OAuth = require('oauth-1.0a');
const crypto = require('crypto');
const oauth = OAuth({
  consumer: { key: 'xvz1evFS4wEEPTGEFPHBog', secret: 'kAcSOqF21Fu85e7zjz7ZN2U4ZRhfV3WpwPAoE3Z7kBw' },
  signature_method: 'HMAC-SHA1',
  hash_function(base, key) { return crypto.createHmac('sha1', key).update(base).digest('base64'); },
});
const token = { key: '370773112-GmHxMAgYyLbNEtIKZeRNFsMKPR9EyMZeS9weJAEb', secret: 'LswwdoUaIvS8ltyTt5jkRh4J50vUPVVHtR2YPi5kE' };
const request = {
  url: 'https://api.twitter.com/1/statuses/update.json',
  method: 'POST',
  data: { status: 'Hello Ladies + Gentlemen, a signed OAuth request!', lat: '37.7821120598956', long: '-122.400612831116' },
};
const n = Number(process.argv[2]);
let sink = 0;
for (let i = 0; i < n / 10; i++) sink += oauth.toHeader(oauth.authorize(request, token)).Authorization.length;
const cpu0 = process.cpuUsage(), t0 = process.hrtime.bigint();
for (let i = 0; i < n; i++) sink += oauth.toHeader(oauth.authorize(request, token)).Authorization.length;
const wall = Number(process.hrtime.bigint() - t0) / n, cpu = process.cpuUsage(cpu0);
console.log(`${wall.toFixed(0)} ${((cpu.user + cpu.system) * 1000 / n).toFixed(0)} ${sink > 0}`);
JS

read -r node_wall node_cpu _ < <(node "$work/sign.js" "$iterations")
"$bench" --benchmark_filter=BM_SignTypicalRequest --benchmark_min_time=2 --benchmark_format=json >"$work/ours.json"
read -r our_wall our_cpu < <(node -e '
  const b = require(process.argv[1]).benchmarks[0];
  console.log(Math.round(b.real_time), Math.round(b.cpu_time));' "$work/ours.json")

printf '%-32s %10s %10s\n' "signing one request" "wall ns" "CPU ns"
printf '%-32s %10s %10s\n' "mugzap KTOAuthRequest" "$our_wall" "$our_cpu"
printf '%-32s %10s %10s\n' "oauth-1.0a on node $(node --version)" "$node_wall" "$node_cpu"
