#!/bin/sh
# Writes a PNG picture of every page of the settings dialog, for a look by eye:
#   scripts/dialog-pictures.sh [FOLDER]      (default build/win64/dialog-pictures)
# Builds the Windows tree and runs its dialog_pictures tool under Wine on a private Xvfb.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
. scripts/display.sh

folder=$(realpath -m "${1:-build/win64/dialog-pictures}")
mkdir -p "$folder"
scripts/install-deps.sh
scripts/build.sh win64 >/dev/null
wine_run="$root/build/win64/wine-run"
# The build's own prefix, unless the caller names another (one no test run is using).
export WINEPREFIX="${WINEPREFIX:-$root/build/win64/wineprefix}"

stop_services_on_exit
start_xvfb
start_wineserver "$wine_run" "$root/build/win64/tests/support/desktop_keeper.exe"
# Wine reaches the folder through its Z: drive, the root of the file system.
"$wine_run" "$root/build/win64/tests/config/dialog_pictures.exe" "Z:$(printf '%s' "$folder" | tr / '\\')"
for page in liquid movement general system; do
  convert "$folder/$page.bmp" "$folder/$page.png"
  rm -f "$folder/$page.bmp"
  echo "$folder/$page.png"
done
