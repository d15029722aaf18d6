#!/usr/bin/env bash
# Speaks the share screen's words of encouragement with espeak-ng and encodes
# them as small mono MP3 files in assets/sounds. Run at development time
# (needs espeak-ng and lame); the MP3 files are committed.
set -euo pipefail

out="$(cd "$(dirname "$0")/.." && pwd)/assets/sounds"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# sound name | what is spoken
words=(
  "cool|Cool!" "neat|Neat!" "waytogo|Way to go!" "youreawesome|You're awesome!" "superb|Superb!"
  "yay|Yaaay!" "waytogotiger|Way to go, tiger!" "excellent|Excellent!" "sensational|Sensational!"
  "marvelous|Marvelous!" "glorious|Glorious!" "terrific|Terrific!" "fantastic|Fantastic!"
  "stupendous|Stupendous!" "super|Super!" "outstanding!|Outstanding!" "great|Great!"
  "extraordinary|Extraordinary!" "tremendous|Tremendous!" "exceptional|Exceptional!"
  "phenominal|Phenomenal!" "supercool|Super cool!" "dope|Dope!" "sick|Sick!" "woohoo|Woo hoo!"
  "woot|Woot!" "wonderous|Wondrous!" "beautiful|Beautiful!" "nice|Nice!" "legendary|Legendary!"
  "omgnice|Oh my god! Nice!" "toocool|Too cool!" "astonishing|Astonishing!" "remarkable|Remarkable!"
  "wonderful|Wonderful!"
)

for entry in "${words[@]}"; do
  name="${entry%%|*}"
  text="${entry#*|}"
  # An excited voice: a little faster and higher than the default.
  espeak-ng -v en-us+m3 -s 165 -p 70 -a 180 -w "$work/$name.wav" "$text"
  lame --quiet -m m -b 32 --resample 22.05 "$work/$name.wav" "$out/$name.mp3"
done
echo "wrote ${#words[@]} sounds to $out"
