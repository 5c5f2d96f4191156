#!/bin/sh
# Builds Meniscus.scr and runs it full screen under Wine: on $DISPLAY when there is one, else on a
# private Xvfb for a few seconds, leaving a screenshot in build/win64/screenshot.png.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
. scripts/display.sh

scripts/install-deps.sh
scripts/build.sh win64 >/dev/null
saver="$root/build/win64/src/program/Meniscus.scr"
export WINEPREFIX="$root/build/win64/wineprefix"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$root/build/win64/wine-run" "$saver" /s
fi

start_xvfb
stop_services_on_exit
start_wineserver "$root/build/win64/wine-run"
"$root/build/win64/wine-run" "$saver" /s &
saver_pid=$!
sleep "${MENISCUS_RUN_SECONDS:-8}"
shot="$root/build/win64/screenshot.png"
import -window root "$shot"
kill "$saver_pid" 2>/dev/null || true
wait "$saver_pid" 2>/dev/null || true
echo "Screenshot: $shot"
