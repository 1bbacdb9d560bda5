#!/usr/bin/env bash
# The example of "Two strategies" in the user guide (doc/guide.md) is what the program really writes: every
# "$ command" line in the fenced block between <!-- strategies:begin --> and
# <!-- strategies:end --> is run again on the file the section names, and what it writes must
# equal the lines below it, up to the next command or the block's end, with status 0 and
# nothing on standard error. The example must show the two strategies making different counts.
# Usage: readme_strategies_test.sh <executable>
set -euo pipefail

source "$(dirname "$0")/readme_blocks.sh" "$1"
readme_blocks strategies >blocks.txt

printf '800\n100\n900\n550\n350\n650\n' >stack.txt

check() {
    local command=$1 expected=$2
    run_command "$command"
    compare_with_readme "$command" "$expected" out.txt
    expect_clean_run "$command"
}

replay_commands blocks.txt check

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
