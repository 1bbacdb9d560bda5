#!/usr/bin/env bash
# The example of "Two strategies" in README.md is what the program really writes: every
# "$ command" line in the fenced block between <!-- strategies:begin --> and
# <!-- strategies:end --> is run again on the file the section names, and what it writes must
# equal the lines below it, up to the next command or the block's end, with status 0 and
# nothing on standard error. The example must show the two strategies making different counts.
# Usage: readme_strategies_test.sh <executable>
set -euo pipefail

executable="$(realpath "$1")"
readme="$(cd "$(dirname "$0")/../.." && pwd)/README.md"
[ -f "$readme" ] || { echo "missing README: $readme" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

awk '
    /^<!-- strategies:begin -->$/ { region++; inside = 1; next }
    /^<!-- strategies:end -->$/   { inside = 0; next }
    !inside                       { next }
    /^```/                        { block = !block; next }
    block                         { print }
    END                           { if (region != 1 || block) exit 1 }
' "$readme" >"$work/blocks.txt" || {
    echo "README.md needs exactly one strategies region, with every block closed" >&2
    exit 1
}

cd "$work"
printf '800, 100, 900, 550, 350, 650\n' >stack.txt
receipt-bundler() { "$executable" "$@"; }

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

check() {
    local command=$1 expected=$2 status=0
    eval "$command" >out.txt 2>err.txt </dev/null || status=$?
    if ! diff -u --label "README.md: \$ $command" --label "real run" "$expected" out.txt >&2; then
        fail "'$command' differs from the README (diff above)"
    fi
    [ "$status" -eq 0 ] || fail "'$command' ended with status $status"
    [ ! -s err.txt ] || fail "'$command' wrote on standard error: $(cat err.txt)"
}

command=""
: >expected.txt
while IFS= read -r line; do
    if [[ "$line" == '$ '* ]]; then
        [ -z "$command" ] || check "$command" expected.txt
        command=${line#\$ }
        : >expected.txt
    else
        printf '%s\n' "$line" >>expected.txt
    fi
done <blocks.txt
[ -z "$command" ] || check "$command" expected.txt

# The point of the example: the plan makes more bundles than the least-excess loop.
least="$(receipt-bundler --goal 1000 stack.txt | head -n 1)"
most="$(receipt-bundler --goal 1000 --strategy most-bundles stack.txt | head -n 1)"
[ "$least" != "$most" ] || fail "both strategies make the same bundles: '$least'"
grep -Fq -- '$ receipt-bundler --goal 1000 stack.txt' blocks.txt ||
    fail "no least-excess run in the example"
grep -Fq -- '$ receipt-bundler --goal 1000 --strategy most-bundles stack.txt' blocks.txt ||
    fail "no most-bundles run in the example"

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
