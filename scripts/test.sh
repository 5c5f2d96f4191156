#!/bin/sh
# Builds everything and runs every test on a private Xvfb: native, native under ASan/UBSan, and
# the Windows build under Wine. Ends with the line "N passed only when run again" naming those
# cases, then one line "N passed, N failed, N skipped" over all suites; exits non-zero on any
# failure.
set -u
cd "$(dirname "$0")/.."
root=$(pwd)
. scripts/display.sh

scripts/install-deps.sh || exit 1
jobs=$(nproc)

passed=0
failed=0
skipped=0
retried_count=0
retried_names=
logs="$root/build/test-logs"
mkdir -p "$logs"

# Adds the counts of a ctest log ("... N tests failed out of M") to the totals.
count_ctest() {
  line=$(grep -E 'tests? failed out of [0-9]+' "$1" | tail -n 1)
  if [ -z "$line" ]; then
    if grep -q 'No tests were found' "$1"; then return 0; fi
    # ctest buffers its output: once a write fails (a full disk) the rest of the log is lost.
    echo "== $1 has no summary: ctest stopped, or could not write it ($(df -Ph "$1" |
      awk 'NR == 2 { print $4 }') free now)"
    failed=$((failed + 1))
    return 0
  fi
  bad=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
  all=$(echo "$line" | sed -E 's/.* tests? failed out of ([0-9]+).*/\1/')
  # ctest counts a skipped test as passed.
  skips=$(grep -c '\*\*\*Skipped' "$1" || true)
  passed=$((passed + all - bad - skips))
  failed=$((failed + bad))
  skipped=$((skipped + skips))
}

# build_suite PRESET: configures and builds; a build failure counts as one failure.
build_suite() {
  echo "== $1: build"
  if scripts/build.sh "$1" >"$logs/$1-build.log" 2>&1; then return 0; fi
  tail -n 40 "$logs/$1-build.log"
  failed=$((failed + 1))
  return 1
}

# test_suite PRESET JOBS: runs the preset's tests and adds their counts.
test_suite() {
  echo "== $1: test"
  # A case that fails is run once more, so that one fault does not hide the rest of the run; one
  # that fails twice counts as failed, and one that passes the second time is named at the end.
  ctest --preset "$1" -j "$2" --timeout 300 --repeat until-pass:2 >"$logs/$1-test.log" 2>&1
  grep -E 'tests passed|Failed|\*\*\*|Timeout' "$logs/$1-test.log" | tail -n 30
  report_retried "$logs/$1-test.log" "$1"
  count_ctest "$logs/$1-test.log"
  refuse_raw_names "$logs/$1-test.log"
}

# A parameterised case whose parameter has no printer is named by its raw bytes, which change
# from build to build; each such case counts as a failure.
refuse_raw_names() {
  raw=$(sed -nE 's/^ +Start +[0-9]+: (.*# GetParam\(\) = [0-9]+-byte object <.*)/\1/p' "$1" | sort -u)
  [ -n "$raw" ] || return 0
  printf '== cases named by raw bytes (give the parameter a PrintTo):\n%s\n' "$raw"
  failed=$((failed + $(printf '%s\n' "$raw" | wc -l)))
}

# Notes the cases that passed only when run again (ctest prints their second run without the
# "k/N" count), so that the closing lines name every flaky case of every run.
report_retried() {
  retried_here=$(sed -nE 's/^ +Test +#[0-9]+: (.*[^ ]) \.+ +Passed.*/\1/p' "$1")
  [ -n "$retried_here" ] || return 0
  retried_count=$((retried_count + $(printf '%s\n' "$retried_here" | wc -l)))
  retried_names="$retried_names$(printf '%s\n' "$retried_here" | sed "s/\$/ ($2);/" | tr -d '\n')"
}

# wine_suite: the Windows tests under Wine, with a wineserver of the build's own prefix on the
# private display; false when the environment did not start.
wine_suite() {
  [ -n "${XVFB_PID:-}" ] || return 1
  export WINEPREFIX="$root/build/win64/wineprefix"
  start_wineserver "$root/build/win64/wine-run" \
    "$root/build/win64/tests/support/desktop_keeper.exe" || return 1
  test_suite win64 8
  stop_wineserver
}

# The checkout's untracked files, one a line (none outside a git checkout). Tests write only below
# the build tree or a temporary folder: a file that a run adds here is a fault of some test.
untracked_files() {
  git -C "$root" status --porcelain --untracked-files=all 2>/dev/null | sed -n 's/^?? //p' | sort
}
untracked_files >"$logs/untracked-before"

# Counts one failure when the run left files in the checkout that were not there before it.
check_checkout_untouched() {
  untracked_files | comm -13 "$logs/untracked-before" - >"$logs/untracked-left"
  [ -s "$logs/untracked-left" ] || return 0
  echo "== the tests left files in the checkout:"
  cat "$logs/untracked-left"
  failed=$((failed + 1))
}

# One private Xvfb for every suite: the X11 program's tests draw on it natively, the Windows
# tests under Wine. When it does not start, the suites still run and their failures are counted.
stop_services_on_exit
start_xvfb || echo "== no display: the suites that need one fail"

build_suite native && test_suite native "$jobs"
build_suite sanitize && test_suite sanitize "$jobs"

# Wine tests mostly wait on windows, timers and sockets: run more at once than there are cores.
if build_suite win64 && ! wine_suite; then
  echo "== win64: the test environment did not start"
  failed=$((failed + 1))
fi

stop_services
trap - EXIT
check_checkout_untouched
printf '%s passed only when run again%s\n' "$retried_count" \
  "${retried_names:+: $(printf '%s' "${retried_names%;}" | sed 's/;/, /g')}"
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
