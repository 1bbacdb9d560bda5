#!/usr/bin/env bash
# The executable's own part of a bundling: both strategies run, a missing file is refused as
# such, and a file of more than 1001 receipts is bad input data. Each failure is one line on
# standard error, nothing on standard output, and its own status.
# Usage: bundling_statuses_test.sh <executable>
set -euo pipefail

source "$(dirname "$0")/setup.sh" "$1"
printf '30,50,70,40\n' >receipts.txt
seq 1002 | tr '\n' ' ' >over.txt
seq 1001 | tr '\n' ' ' >full.txt

# name | expected status | expected line on standard error ('' for none) | arguments...
# Standard input is the file named by $input, /dev/null unless set.
check() {
    local name=$1 expected=$2 line=$3
    shift 3
    local status=0
    "$executable" "$@" <"${input:-/dev/null}" >out.txt 2>err.txt || status=$?
    [ "$status" -eq "$expected" ] || fail "$name: status $status, not $expected"
    if [ -n "$line" ]; then
        [ "$(cat err.txt)" = "$line" ] || fail "$name: standard error is '$(cat err.txt)'"
        [ ! -s out.txt ] || fail "$name: standard output is not empty"
    else
        [ ! -s err.txt ] || fail "$name: standard error is '$(cat err.txt)'"
        [ -s out.txt ] || fail "$name: standard output is empty"
    fi
}

check "most bundles" 0 "" --goal 100 --strategy most-bundles receipts.txt
check "most bundles of a missing file" 5 \
    "receipt-bundler: cannot open 'missing.txt': No such file or directory" \
    --goal 100 --strategy=most-bundles missing.txt
input=over.txt check "most bundles of 1002 receipts" 4 \
    "receipt-bundler: standard input: more than 1001 receipts" --goal 1000 --strategy most-bundles
check "least excess by name" 0 "" --goal 100 --strategy least-excess receipts.txt
check "1002 receipts" 4 "receipt-bundler: over.txt: more than 1001 receipts" --goal 1000 over.txt
input=over.txt check "1002 receipts from standard input" 4 \
    "receipt-bundler: standard input: more than 1001 receipts" --goal 1000 -
check "1001 receipts" 0 "" --goal 1000 full.txt
check "goal 0" 2 "receipt-bundler: the goal must be 1 or more, not '0'; try 'receipt-bundler --help'" \
    --goal 0 receipts.txt

exit $((failures > 0))
