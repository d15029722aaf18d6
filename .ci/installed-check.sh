#!/usr/bin/env bash
# Inside a second clean root where only the package was installed: the commands and the
# application work from the installed tree alone.
set -euo pipefail
work="$(mktemp -d)"
cd "$work"
for file in /usr/bin/mugzap /usr/bin/cwcrypt /usr/bin/mugzap-app /usr/share/man/man1/mugzap.1.gz \
    /usr/share/man/man1/cwcrypt.1.gz /usr/share/bash-completion/completions/mugzap \
    /usr/share/metainfo/io.github.mugzap.Mugzap.metainfo.xml /usr/share/applications/io.github.mugzap.Mugzap.desktop \
    /usr/share/icons/hicolor/48x48/apps/io.github.mugzap.Mugzap.png \
    /usr/share/icons/hicolor/symbolic/apps/io.github.mugzap.Mugzap-symbolic.svg; do
  [[ -e $file ]] || { echo "not installed: $file"; exit 1; }
done
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"

mugzap bomb /usr/share/mugzap/sample.jpg -o bombed.jpg
[[ "$(head -c 3 bombed.jpg | od -An -tx1 | tr -d ' ')" == ffd8ff ]] || { echo "mugzap wrote no JPEG"; exit 1; }

head -c 3000000 /dev/urandom >plain
printf 'correct horse battery staple\n' >password
cwcrypt encrypt --password-file password plain sealed
cwcrypt decrypt --password-file password sealed opened
cmp plain opened

# The application opens the sample and bombs it: the lifetime bombing count reaches its own
# preferences. It is still running when the time is up (exit status 124).
export XDG_CONFIG_HOME="$work/app-config"
status=0
timeout --kill-after=5 15 xvfb-run -a -s "-screen 0 1024x768x24" \
  dbus-run-session -- env NO_AT_BRIDGE=1 mugzap-app /usr/share/mugzap/sample.jpg >app.log 2>&1 || status=$?
if [[ $status != 124 ]]; then cat app.log; echo "mugzap-app ended with status $status"; exit 1; fi
count=$(sqlite3 "$XDG_CONFIG_HOME/mugzap/preferences.sqlite" \
  "select value from preferences where key = 'numberOfZuriPresses'" 2>/dev/null || true)
if [[ "${count:-0}" -lt 1 ]]; then cat app.log; echo "mugzap-app did not bomb the sample"; exit 1; fi
echo "installed package: mugzap bombs, cwcrypt round-trips, mugzap-app bombed the sample ($count)"
