#!/usr/bin/env bash
# Runs the tests of a Windows build under wine: makes the build tree's own wine prefix on first
# use, keeps one wine server running while ctest runs, and stops that server at the end.
# Usage: scripts/wine-tests.sh [BUILD_DIR] [JOBS]
set -euo pipefail

build=${1:-build-windows}
jobs=${2:-8}
[ -d "$build" ] || { echo "no build directory $build (run make windows-test)" >&2; exit 1; }
export WINEPREFIX
WINEPREFIX="$(cd "$build" && pwd)/wine-prefix"
export WINEDEBUG=-all

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== making the wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    # The prefix is complete once the server that made it has gone idle and quit.
    wineserver -w
fi
# One server and wine's own services for the whole run, started with no ties to the output:
# a service started by the first test would inherit the pipe through which ctest reads that
# test, and ctest would wait for the pipe to close until the test timed out.
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot </dev/null >/dev/null 2>&1

# Under parallel load wine now and then fails to start a test's process at all: the test ends in
# a hundredth of a second with no output (seen about once in five full runs, each time on a
# different test that then passed alone). The tests that failed are run once more, one at a
# time, and must pass then; a real fault fails both times and fails the run.
if ! ctest --test-dir "$build" --output-on-failure -j "$jobs"; then
    echo "== running the failed tests again, one at a time"
    ctest --test-dir "$build" --output-on-failure --rerun-failed -j 1
fi
