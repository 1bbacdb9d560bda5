#!/usr/bin/env bash
# Runs the end-to-end dialogue tests and the real executable on piped dialogues under valgrind
# memcheck, on a build of its own without the sanitizers (which cannot run under valgrind).
# Fails on any memory error and on any definite leak.
#
#   scripts/valgrind.sh [build-dir]     (default: build-valgrind)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-valgrind}

"$root/scripts/ensure-packages.sh" valgrind

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRB_SANITIZE=OFF -DRB_BENCH=OFF \
    >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target receipt_tests receipt-bundler >/dev/null
tests=$build/tests/receipt_tests
exe=$build/receipt-bundler

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Runs the command under memcheck with standard input from the given file; checks the exit
# status and that memcheck found no error (definite leaks count as errors).
memcheck() {
    local name=$1 expect=$2 input=$3
    shift 3
    local log=$work/$name.log status=0
    valgrind --tool=memcheck --error-exitcode=1 --leak-check=full \
        --suppressions="$root/scripts/valgrind.supp" \
        --errors-for-leak-kinds=definite --show-leak-kinds=definite \
        --log-file="$log" "$@" <"$input" >"$work/$name.out" 2>&1 || status=$?
    # A child that a test forks writes its own summary into the same log.
    if ! grep -q "ERROR SUMMARY:" "$log" || grep -q "ERROR SUMMARY: [1-9]" "$log"; then
        echo "FAIL $name: memcheck found errors"
        cat "$log"
        failures=$((failures + 1))
    elif [ "$status" != "$expect" ]; then
        echo "FAIL $name: exit status $status, expected $expect"
        tail -n 30 "$work/$name.out"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

# The dialogue suites run the whole program with scripted lines, and the hostile files go
# through the loader and the real file procedures. The 10 MiB line and the million amounts are
# left out: under valgrind each takes some forty seconds, and resident memory means nothing there.
memcheck dialogue-tests 0 /dev/null "$tests" \
    --gtest_filter='TypicalRun.*:ReviewDialogue.*:SearchDialogue.*:LargeSearch.*:RefundSearch.*:Load.*:HostileFiles.*:-HostileFiles.OneLineOfTenMegabytes:HostileFiles.AMillionAmounts'

# The real executable on piped dialogues: the typical run, an input cut short, the over-limit
# end, and a second goal after a yes to the continue question.
printf '30,50,70,40\n' >"$work/receipts.txt"
seq 1 1002 >"$work/many.txt"
printf '100\n%s\n\nN\nN\nN\n' "$work/receipts.txt" >"$work/typical.in"
printf '100\n%s\n' "$work/receipts.txt" >"$work/cut-short.in"
printf '100\n%s\n\n' "$work/many.txt" >"$work/over-limit.in"
printf '100\n%s\n\nN\nN\nY\n100\n%s\n\nN\nN\nN\n' "$work/receipts.txt" "$work/receipts.txt" \
    >"$work/two-goals.in"
memcheck typical-run 0 "$work/typical.in" "$exe"
memcheck input-cut-short 1 "$work/cut-short.in" "$exe"
memcheck over-limit 4 "$work/over-limit.in" "$exe"
memcheck two-goals 0 "$work/two-goals.in" "$exe"
# The command line: a bundling as text, a CSV export as JSON, and a file over the limit.
printf 'date,amount\n1,"1,200"\n2,800\n3,-300\n' >"$work/export.csv"
memcheck command-line 0 /dev/null "$exe" --goal 100 "$work/receipts.txt"
memcheck command-line-csv 0 /dev/null "$exe" --goal 2000 --csv amount --format json \
    "$work/export.csv"
memcheck command-line-over-limit 4 /dev/null "$exe" --goal 100 "$work/many.txt"
{ grep -Fxq "Bundle 1: goal 100, sum 100, excess 0" "$work/command-line.out" &&
    grep -Fxq "  line 1  70" "$work/command-line.out"; } ||
    { echo "FAIL command-line: no bundle in the output"; failures=$((failures + 1)); }
grep -Fxq "receipt-bundler: $work/many.txt: more than 1001 receipts" \
    "$work/command-line-over-limit.out" ||
    { echo "FAIL command-line-over-limit: no error line"; failures=$((failures + 1)); }
grep -Fxq "Sum is just        100 yen" "$work/typical-run.out" ||
    { echo "FAIL typical-run: no result in the transcript"; failures=$((failures + 1)); }

if [ "$failures" -ne 0 ]; then
    echo "valgrind: $failures failed"
    exit 1
fi
echo "valgrind: all clean"
