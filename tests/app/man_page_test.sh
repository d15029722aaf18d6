#!/usr/bin/env bash
# A command's manual page lists exactly the options its usage names (besides --help), so
# that the two cannot drift apart; and man can format the page without a warning.
# usage: man_page_test.sh COMMAND PAGE
set -euo pipefail
command=$1 page=$2
options() { grep -oE -- '(^|[][ (|])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u; }
# The usage lines: everything --help prints before its first blank line.
usage=$("$command" --help | sed '/^$/q' | options)
# The OPTIONS section's terms: the line after each .TP.
documented=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | sed -n '/^\.TP/{n;p}' | sed 's/\\-/-/g' | options |
  grep -vxE -- '-h|--help')
if [[ "$usage" != "$documented" ]]; then
  echo "usage of $command names:"; echo "$usage"
  echo "its manual page documents:"; echo "$documented"
  exit 1
fi
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
if [[ -n "$warnings" ]]; then echo "$warnings"; exit 1; fi
echo "$(basename "$page"): $(echo "$usage" | wc -l) options, in step with --help"
