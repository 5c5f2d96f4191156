#!/bin/sh
# The settings dialog of the real program, used as a user would with the mouse and the keyboard
# (xdotool on the X display Wine draws on): "Cancel" leaves the settings unwritten, Enter accepts
# and writes the whole set. Positions are those of the dialog at 96 DPI.
#   dialog_user_test.sh <wine-run> <Meniscus.scr> <screenshot.png>
set -u
wine_run=$1
program=$2
screenshot=$3
key='HKCU\Software\Meniscus\Screen Saver'
title='Meniscus 2.1 Settings'

fail() {
  echo "FAIL: $*" >&2
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# Starts the dialog and sets X and Y to its top left corner.
open_dialog() {
  "$wine_run" "$program" /c >/dev/null 2>&1 &
  pid=$!
  window=
  for _ in $(seq 60); do
    window=$(xdotool search --name "$title" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.5
  done
  [ -n "$window" ] || fail "the dialog did not open"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

await_exit() {
  for _ in $(seq 20); do
    kill -0 "$pid" 2>/dev/null || { pid=; return 0; }
    sleep 0.5
  done
  fail "the dialog did not close after $1"
}

values() { "$wine_run" reg query "$key" 2>/dev/null | grep -o '000_[0-9]*' | sort | tr '\n' ' '; }

"$wine_run" reg delete 'HKCU\Software\Meniscus' /f >/dev/null 2>&1

open_dialog
import -window root "$screenshot" 2>/dev/null
xdotool mousemove $((X + 377)) $((Y + 388)) click 1
await_exit "Cancel"
[ "$(values)" = "000_077 " ] || fail "Cancel wrote settings: $(values)"

open_dialog
# Unchecks "Enable" of the colour tweaking, then Enter.
xdotool mousemove $((X + 308)) $((Y + 221)) click 1
sleep 0.5
xdotool key Return
await_exit "Enter"
written=$(values)
for name in 000_000 000_006 000_100 000_102 000_124; do
  case "$written" in *"$name"*) ;; *) fail "Enter did not write $name: $written" ;; esac
done
"$wine_run" reg query "$key" /v 000_102 2>/dev/null | grep -q '0x0' || fail "the unchecked box was not saved"
echo "dialog user test passed"
