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
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT

ctest --test-dir "$build" --output-on-failure -j "$jobs"
