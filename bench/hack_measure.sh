# Sourced by bench/hack_cpu and bench/hack_frame_parts: a hack run in a window of its own on the
# private Xvfb, its processor time from /proc (every thread, and llvmpipe's rasterizer threads,
# named llvmpipe-N, apart) and its frames, each a buffer swap counted by
# bench/surface_swap_counter.c preloaded into it.
#   hack_measure_setup WORK   builds the counter into WORK; after start_xvfb, holds the display
#   hack_start NAME CLASS PROGRAM ARGS...  starts the program, sets HACK_PID and HACK_WINDOW once
#                             its window (of class CLASS) shows; false when none does
#   hack_measure SECONDS      prints "CPU-seconds-per-second frames-per-second CPU-ms-per-frame
#                             rasterizer-share" over SECONDS (the last two "-" without frames)
#   hack_stop                 ends the program

hack_measure_setup() {
  hack_work=$1
  hack_ticks=$(getconf CLK_TCK)
  cc -shared -fPIC -O2 -o "$hack_work/libswapcount.so" bench/surface_swap_counter.c -ldl
  # Xvfb resets when its last client leaves, and refuses connections meanwhile: a client held
  # for the whole run keeps each program from starting into the reset left by the one before;
  # it ends with the server.
  xprop -root -spy >/dev/null 2>&1 &
}

# The user and system ticks so far of all the program's threads, then of its rasterizer threads.
hack_thread_ticks() {
  for task in /proc/"$HACK_PID"/task/*; do
    printf '%s ' "$(cat "$task/comm" 2>/dev/null)"
    sed 's/.*) //' "$task/stat" 2>/dev/null | awk '{print $12 + $13}'
  done | awk '{all += $2} $1 ~ /^llvmpipe-/ {rasterizer += $2} END {print all + 0, rasterizer + 0}'
}

# The swaps counted so far (0 before the first).
hack_swaps() {
  [ -s "$hack_work/swaps" ] && awk '{s += $1} END {print s + 0}' "$hack_work/swaps" || echo 0
}

hack_start() {
  hack_name=$1
  hack_class=$2
  shift 2
  rm -f "$hack_work/swaps"
  SWAP_COUNT_FILE="$hack_work/swaps" LD_PRELOAD="$hack_work/libswapcount.so" "$@" \
    >"$hack_work/$hack_name.log" 2>&1 &
  HACK_PID=$!
  HACK_WINDOW=""
  for _ in $(seq 300); do
    HACK_WINDOW=$(xdotool search --pid "$HACK_PID" --classname "$hack_class" 2>/dev/null |
      head -n 1) && [ -n "$HACK_WINDOW" ] && break
    kill -0 "$HACK_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$HACK_WINDOW" ]; then
    echo "$hack_name: no window ($(tail -n 1 "$hack_work/$hack_name.log"))" >&2
    hack_stop
    return 1
  fi
  # Past its start-up: the picture loaded, the shaders compiled.
  sleep 2
}

hack_measure() {
  hack_before=$(hack_thread_ticks)
  hack_swaps0=$(hack_swaps)
  sleep "$1"
  hack_after=$(hack_thread_ticks)
  # The counter writes every half second: let it write once more.
  sleep 0.6
  hack_swaps1=$(hack_swaps)
  echo "$hack_before $hack_after" |
    awk -v hz="$hack_ticks" -v f="$((hack_swaps1 - hack_swaps0))" -v s="$1" '{
      all = $3 - $1; rasterizer = $4 - $2
      printf "%.3f %.1f ", all / hz / s, f / s
      if (f > 0 && all > 0) printf "%.1f %.2f", all / hz * 1000 / f, rasterizer / all
      else printf "- -"
    }'
}

hack_stop() {
  kill -TERM "$HACK_PID" 2>/dev/null || true
  wait "$HACK_PID" 2>/dev/null || true
}
