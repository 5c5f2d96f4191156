# Sourced by the run and test scripts: a private Xvfb and wineserver, both stopped by process id.
#   start_xvfb       sets DISPLAY to a new Xvfb 1024x768x24 and XVFB_PID
#   start_wineserver WRAPPER  starts a persistent wineserver for $WINEPREFIX, sets WINESERVER_PID,
#                    and boots the prefix through the build's wine-run wrapper
#   stop_services    stops what the two started

start_xvfb() {
  number=90
  while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$number"
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not start" >&2
  return 1
}

start_wineserver() {
  mkdir -p "$WINEPREFIX"
  wineserver -f -p >/dev/null 2>&1 &
  WINESERVER_PID=$!
  # Booting starts Wine's background services; started here, they hold no test's output open.
  "$1" cmd /c exit </dev/null >/dev/null 2>&1
}

stop_services() {
  if [ -n "${WINESERVER_PID:-}" ]; then
    kill "$WINESERVER_PID" 2>/dev/null || true
    wait "$WINESERVER_PID" 2>/dev/null || true
  fi
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
}
