#!/bin/sh
# The settings dialog of the real program, used as a user would with the mouse and the keyboard
# (xdotool on the X display Wine draws on): "Cancel" leaves the settings unwritten, Enter accepts
# and writes the whole set. The dialog itself tells where its controls are and what they show
# (dialog_control), and each step waits for what it needs, with a deadline. The settings are read
# with the registry commands of saver_probe.
#   dialog_user_test.sh <wine-run> <Meniscus.scr> <dialog_control.exe> <saver_probe.exe>
#                       <resource.h> <screenshot.png>
set -u
wine_run=$1
program=$2
dialog_control=$3
probe=$4
resource_ids=$5
screenshot=$6
# Together with dialog_control's own ten seconds a step, well inside the test's limit of 120 s.
OPEN_SECONDS=20
END_SECONDS=10
GONE_SECONDS=5

fail() {
  echo "FAIL: $*" >&2
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# The words the whole-program tests share: the settings key, value names, the dialog's title.
vocabulary="$(dirname "$0")/../support/saver_vocabulary.py"
word() { python3 "$vocabulary" "$@"; }
key=$(word key) || fail "the vocabulary has no settings key"
title=$(word dialog-title) || fail "the vocabulary has no dialog title"

# within SECONDS TEST...: true as soon as TEST succeeds, tried every tenth of a second; false when
# it has not succeeded within SECONDS.
within() {
  tries=$(($1 * 10))
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

program_ended() { ! kill -0 "$pid" 2>/dev/null; }

# True once the dialog's X window is mapped (setting window), or once there is no program left to
# map it.
dialog_mapped() {
  window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1)
  [ -n "$window" ] || program_ended
}

dialog_gone() { [ -z "$(xdotool search --name "$title" 2>/dev/null)" ]; }

open_dialog() {
  "$wine_run" "$program" /c >/dev/null 2>&1 &
  pid=$!
  window=
  within "$OPEN_SECONDS" dialog_mapped
  [ -n "$window" ] || fail "the dialog was not on the screen within $OPEN_SECONDS s"
}

# Wine takes the window off the screen some two seconds after the dialog ends, and the process
# ends after that; the settings are written by then.
await_exit() {
  within "$END_SECONDS" program_ended || fail "the program did not end within $END_SECONDS s of $1"
  pid=
  within "$GONE_SECONDS" dialog_gone || fail "the dialog's window stayed after the program ended"
}

# The number resource.h gives the control of that name.
control_id() { sed -n "s/^#define $1 \([0-9]*\)\$/\1/p" "$resource_ids"; }

ask_dialog() { "$wine_run" "$dialog_control" "$title" "$(control_id "$1")" "$2"; }

# Clicks the middle of the control, which leaves the pointer, and so the keyboard focus, on the
# dialog.
click() {
  centre=$(ask_dialog "$1" centre) || fail "the dialog shows no $1"
  centre=$(printf '%s' "$centre" | tr -d '\r')
  xdotool mousemove "${centre% *}" "${centre#* }" click 1
}

registry() { "$wine_run" "$probe" "$@" 2>/dev/null | tr -d '\r'; }

# The names of the values under the settings key, sorted, each followed by a space.
values() { registry dump "$key" | cut -d ' ' -f 3- | sort | tr '\n' ' '; }

"$wine_run" "$probe" remove "${key%\\*}" >/dev/null 2>&1 || fail "the settings could not be removed"

open_dialog
# The picture shows the dialog once its controls are up.
ask_dialog IDC_CANCEL centre >/dev/null || fail "the dialog shows no Cancel"
import -window root "$screenshot" 2>/dev/null
click IDC_CANCEL
await_exit "Cancel"
[ "$(values)" = "$(word value dialogOpenCount) " ] || fail "Cancel wrote settings: $(values)"

open_dialog
# Unchecks "Enable" of the colour tweaking, then Enter.
click IDC_COLOR_TWEAK
ask_dialog IDC_COLOR_TWEAK unchecked || fail "the click did not uncheck the colour tweaking"
xdotool key Return
await_exit "Enter"
written=$(values)
for setting in spareSetting0 resolutionText movementEnabled colorTweakEnabled complexity; do
  name=$(word value "$setting")
  case "$written" in *"$name"*) ;; *) fail "Enter did not write $name: $written" ;; esac
done
[ "$(registry get "$key" "$(word value colorTweakEnabled)")" = "dword 0" ] ||
  fail "the unchecked box was not saved"
echo "dialog user test passed"
