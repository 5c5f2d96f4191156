#!/bin/sh
# Starts a private Xvfb 1024x768x24 on a display number it picks itself and prints "DISPLAY PID"
# (such as ":93 4711") once it takes clients; stop it with kill PID. Exits 1, saying why, when it
# does not start. For tests and scripts that cannot source scripts/display.sh.
set -u
. "$(dirname "$0")/display.sh"
start_xvfb || exit 1
echo "$DISPLAY $XVFB_PID"
