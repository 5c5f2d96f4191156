# Sourced by the run and test scripts: a private Xvfb and wineserver, both stopped by process id.
#   start_xvfb       starts an Xvfb 1024x768x24 on a display number it picks itself, and once it
#                    takes clients sets DISPLAY and XVFB_PID; false, saying why, when it does not
#   start_wineserver WRAPPER [KEEPER]  starts a persistent wineserver for $WINEPREFIX, waits for
#                    its socket and boots the prefix through the build's wine-run wrapper, setting
#                    WINESERVER_PID; false, saying why, when either fails. With KEEPER (the
#                    build's desktop_keeper.exe) the Wine desktop then stays open until the end,
#                    and KEEPER_PID is set.
#   stop_wineserver  stops what start_wineserver started, by WINESERVER_PID and KEEPER_PID, which
#                    need not be children of this shell
#   stop_services    stops what the two starts started
#   stop_services_on_exit  makes the script stop them however it ends, stopped by a signal too
# scripts/xvfb.sh and scripts/wineserver.sh offer the starts to programs that cannot source this
# file.

XVFB_START_SECONDS=30
WINESERVER_START_SECONDS=30

# True while the process runs; one that has ended but is not yet reaped has ended.
running() {
  case "$(sed -n 's/.*) \(.\) .*/\1/p' "/proc/$1/stat" 2>/dev/null)" in
  "" | Z) return 1 ;;
  *) return 0 ;;
  esac
}

# wait_for SECONDS PID TEST...: runs TEST every tenth of a second until it succeeds (true), the
# process PID has ended or SECONDS have passed (false).
wait_for() {
  wait_tries=$(($1 * 10))
  wait_pid=$2
  shift 2
  while [ "$wait_tries" -gt 0 ]; do
    "$@" && return 0
    running "$wait_pid" || return 1
    sleep 0.1
    wait_tries=$((wait_tries - 1))
  done
  return 1
}

# True once the file holds a whole line.
has_line() { [ "$(wc -l <"$1")" -ge 1 ]; }

start_xvfb() {
  XVFB_PID=
  xvfb_number_file=$(mktemp) || return 1
  # Xvfb writes the display number it chose to descriptor 3 once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$xvfb_number_file" </dev/null \
    >/dev/null 2>&1 &
  XVFB_PID=$!
  if ! wait_for "$XVFB_START_SECONDS" "$XVFB_PID" has_line "$xvfb_number_file"; then
    echo "Xvfb did not start (process $XVFB_PID)" >&2
    rm -f "$xvfb_number_file"
    stop_xvfb
    return 1
  fi
  xvfb_number=$(head -n 1 "$xvfb_number_file")
  rm -f "$xvfb_number_file"
  # The number came from our own Xvfb, which chose a free display and listens on it; it must
  # still be running and answer there.
  if ! kill -0 "$XVFB_PID" 2>/dev/null || ! xdpyinfo -display ":$xvfb_number" >/dev/null 2>&1; then
    echo "Xvfb $XVFB_PID does not answer on display :$xvfb_number" >&2
    stop_xvfb
    return 1
  fi
  export DISPLAY=":$xvfb_number"
}

# end_process PID: ends the process and returns once it has ended; one still running ten seconds
# after being asked to end is killed.
end_process() {
  kill "$1" 2>/dev/null || return 0
  tries=100
  while running "$1" && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  if running "$1"; then kill -9 "$1" 2>/dev/null || true; fi
  # Reaps a child of this shell; for any other process it returns at once.
  wait "$1" 2>/dev/null || true
}

# True once the wineserver has made its socket: it works in its own server directory
# (.../server-DEVICE-INODE) and makes the socket there.
wineserver_listens() {
  case "$(readlink "/proc/$WINESERVER_PID/cwd" 2>/dev/null)" in
  */server-*) [ -S "/proc/$WINESERVER_PID/cwd/socket" ] ;;
  *) return 1 ;;
  esac
}

# True once the keeper's process has loaded Windows libraries: Wine has chosen its loader then.
keeper_loaded() {
  grep -q 'kernel32\.dll' "/proc/$KEEPER_PID/maps" 2>/dev/null
}

start_wineserver() {
  WINESERVER_PID=
  KEEPER_PID=
  export WINEPREFIX
  mkdir -p "$WINEPREFIX"
  wineserver -f -p </dev/null >/dev/null 2>&1 &
  WINESERVER_PID=$!
  # A Wine program started before the socket exists would start a wineserver of its own.
  if ! wait_for "$WINESERVER_START_SECONDS" "$WINESERVER_PID" wineserver_listens; then
    echo "the wineserver for $WINEPREFIX did not start (is another one running for it?)" >&2
    # Only this one: wineserver -k would end the other one's programs.
    end_process "$WINESERVER_PID"
    WINESERVER_PID=
    return 1
  fi
  # Booting starts Wine's background services; started here, they hold no test's output open.
  boot_log="$WINEPREFIX.boot.log"
  if ! "$1" cmd /c exit </dev/null >"$boot_log" 2>&1; then
    echo "Wine could not boot the prefix $WINEPREFIX:" >&2
    tail -n 20 "$boot_log" >&2
    return 1
  fi
  # Wine ends its desktop process some twenty seconds after the last program that used it; one
  # started by a test holds the test's output open that long. Held open from here, it never is.
  [ -n "${2:-}" ] || return 0
  "$1" "$2" </dev/null >/dev/null 2>&1 &
  KEEPER_PID=$!
  # Without its preloader Wine cannot reserve the Windows addresses before its own heap may land
  # on them, and about one program start in several thousand then ends at once.
  if ! wait_for "$WINESERVER_START_SECONDS" "$KEEPER_PID" keeper_loaded; then
    echo "the desktop keeper did not start in $WINEPREFIX" >&2
    return 1
  fi
  case "$(readlink "/proc/$KEEPER_PID/exe")" in
  *-preloader*) ;;
  *)
    echo "Wine runs its programs without its preloader (install wine64-preloader)" >&2
    return 1
    ;;
  esac
}

stop_wineserver() {
  if [ -n "${KEEPER_PID:-}" ]; then
    end_process "$KEEPER_PID"
    KEEPER_PID=
  fi
  if [ -n "${WINESERVER_PID:-}" ]; then
    # A wineserver stopped alone leaves Wine's device and service processes behind, each
    # holding the others' pipes open; -k ends every process of the prefix with it. Asked only
    # of this session's own server: once it has gone, another may serve the prefix.
    if running "$WINESERVER_PID"; then wineserver -k 2>/dev/null || true; fi
    end_process "$WINESERVER_PID"
    WINESERVER_PID=
  fi
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    end_process "$XVFB_PID"
    XVFB_PID=
  fi
}

stop_services() {
  stop_wineserver
  stop_xvfb
}

stop_services_on_exit() {
  trap stop_services EXIT
  # A shell ended by a signal skips its EXIT trap; ended through exit, it runs it.
  trap 'exit 1' HUP INT TERM
}
