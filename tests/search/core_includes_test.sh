#!/usr/bin/env bash
# The calculation core includes nothing above it: no file under src/search/ may include the
# console, the screens (receipts, calculation, report) or main. Includes point one way. Nor does
# it include any system's headers: of <...> headers only the standard library's, whose names
# have neither a ".h" nor a folder (<windows.h>, <unistd.h> and <sys/mman.h> do). The planner's
# folder is one module: outside it, only its public header is included.
# Usage: core_includes_test.sh <executable> (passed to every shell test, not needed here).
set -euo pipefail

src="$(cd "$(dirname "$0")/../../src" && pwd)"
core="$src/search"
[ -d "$core" ] || { echo "missing folder: $core" >&2; exit 1; }

found=$(grep -rEn '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](console|receipts|calculation|report|main)/' \
    "$core" || true)
if [ -n "$found" ]; then
    echo "the calculation core includes from the layers above it:" >&2
    echo "$found" >&2
    exit 1
fi
system=$(grep -rEn '^[[:space:]]*#[[:space:]]*include[[:space:]]*<[^>]*[./][^>]*>' "$core" || true)
if [ -n "$system" ]; then
    echo "the calculation core includes a system's headers:" >&2
    echo "$system" >&2
    exit 1
fi
inside=$(grep -rEn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"search/covering/' "$src" \
    | grep -v "^$core/covering/" | grep -v '"search/covering/bin_covering\.h"' || true)
if [ -n "$inside" ]; then
    echo "the planner's internals are included from outside its folder:" >&2
    echo "$inside" >&2
    exit 1
fi
echo "PASS"
