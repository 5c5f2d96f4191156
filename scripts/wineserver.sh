#!/bin/sh
# The wineserver of scripts/display.sh for programs that cannot source it, in the prefix
# $WINEPREFIX:
#   wineserver.sh start WRAPPER [KEEPER]   starts it as start_wineserver does and prints
#                                          "WINESERVER_PID KEEPER_PID" (the second empty without
#                                          KEEPER) once it serves; exits 1, saying why and having
#                                          stopped what it started, when it does not
#   wineserver.sh stop WINESERVER_PID [KEEPER_PID]   stops them as stop_wineserver does
set -u
. "$(dirname "$0")/display.sh"
[ -n "${WINEPREFIX:-}" ] || { echo "wineserver.sh: WINEPREFIX is not set" >&2; exit 2; }
case "${1:-}" in
start)
  [ "$#" -ge 2 ] || { echo "usage: wineserver.sh start WRAPPER [KEEPER]" >&2; exit 2; }
  if ! start_wineserver "$2" "${3:-}"; then
    stop_wineserver
    exit 1
  fi
  echo "$WINESERVER_PID ${KEEPER_PID:-}"
  ;;
stop)
  [ "$#" -ge 2 ] || { echo "usage: wineserver.sh stop WINESERVER_PID [KEEPER_PID]" >&2; exit 2; }
  WINESERVER_PID=$2
  KEEPER_PID=${3:-}
  stop_wineserver
  ;;
*)
  echo "usage: wineserver.sh start|stop ..." >&2
  exit 2
  ;;
esac
