#!/bin/sh
# Builds everything and runs every test: native, native under ASan/UBSan, and the Windows build
# under Wine on a private Xvfb. Ends with one line "N passed, N failed" over all suites and exits
# non-zero on any failure.
set -u
cd "$(dirname "$0")/.."
root=$(pwd)
. scripts/display.sh

scripts/install-deps.sh || exit 1
jobs=$(nproc)

passed=0
failed=0
logs="$root/build/test-logs"
mkdir -p "$logs"

# Adds the counts of a ctest log ("... N tests failed out of M") to the totals.
count_ctest() {
  line=$(grep -E 'tests? failed out of [0-9]+' "$1" | tail -n 1)
  if [ -z "$line" ]; then
    if grep -q 'No tests were found' "$1"; then return 0; fi
    failed=$((failed + 1))
    return 0
  fi
  bad=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
  all=$(echo "$line" | sed -E 's/.* tests? failed out of ([0-9]+).*/\1/')
  passed=$((passed + all - bad))
  failed=$((failed + bad))
}

# run_suite PRESET: builds the preset and runs its tests; a build failure counts as one failure.
run_suite() {
  echo "== $1: build"
  if ! scripts/build.sh "$1" >"$logs/$1-build.log" 2>&1; then
    tail -n 40 "$logs/$1-build.log"
    failed=$((failed + 1))
    return
  fi
  echo "== $1: test"
  ctest --preset "$1" -j "$2" --timeout 300 >"$logs/$1-test.log" 2>&1
  grep -E 'tests passed|Failed|\*\*\*|Timeout' "$logs/$1-test.log" | tail -n 30
  count_ctest "$logs/$1-test.log"
}

run_suite native "$jobs"
run_suite sanitize "$jobs"

start_xvfb || exit 1
export WINEPREFIX="$root/build/win64/wineprefix"
start_wineserver
trap stop_services EXIT
run_suite win64 "$jobs"
stop_services
trap - EXIT

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
