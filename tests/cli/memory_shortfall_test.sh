#!/usr/bin/env bash
# A bundling that the memory cannot serve: under a limit of the address space, a list whose
# search needs more than that ends with status 3 and one line that says how much the search
# needed and how much it had, and nothing on standard output, in every format and in the
# dialogue. Exit 77 (skipped) in the sanitizer build, which cannot start under such a limit.
# Usage: memory_shortfall_test.sh <executable>
set -euo pipefail

source "$(dirname "$0")/setup.sh" "$1"
[ -z "${RB_SANITIZED:-}" ] || exit 77

# 1001 even amounts of 2 to 10^6 and an odd goal: no exact sum, so no early end of the
# enumeration, and bitsets of some 200 MB, far above what the limit leaves.
awk 'BEGIN { s = 1; for (i = 0; i < 1001; i++) { s = (s * 16807) % 2147483647;
             print 2 * (1 + s % 500000) } }' >even.txt
readonly limit_kb=150000
readonly goal=250000001
readonly shortfall='^receipt-bundler: not enough memory: the search needs ([0-9]+) MB and has ([0-9]+) MB$'

# name | command...: runs it under the limit and checks status, standard output and the line.
check() {
    local name=$1
    shift
    local status=0
    (ulimit -v $limit_kb && "$@") >out.txt 2>err.txt || status=$?
    [ "$status" -eq 3 ] || fail "$name: status $status, not 3"
    [ "$(wc -l <err.txt)" -eq 1 ] || fail "$name: standard error is '$(cat err.txt)'"
    if [[ "$(cat err.txt)" =~ $shortfall ]]; then
        [ "${BASH_REMATCH[1]}" -gt "${BASH_REMATCH[2]}" ] ||
            fail "$name: the need is not above what it had: $(cat err.txt)"
    else
        fail "$name: standard error is '$(cat err.txt)'"
    fi
}

for format in text json csv; do
    check "--format $format" "$executable" --goal $goal --format $format even.txt
    [ ! -s out.txt ] || fail "--format $format: standard output is not empty"
done

# The dialogue ends as on any failure it cannot go on from: the screens so far, then the line.
# The goal, the file, Enter after the count and after each of the twelve pages, no correction,
# no multiple.
{ printf '%s\neven.txt\n\n' $goal; printf '\n%.0s' {1..12}; printf 'N\nN\n'; } >answers.txt
check "the dialogue" bash -c "'$executable' <answers.txt"
grep -q "Target = 1001 / Goal =  250000001yen (Add method)" out.txt ||
    fail "the dialogue did not reach the search: $(tail -3 out.txt)"

# With room, the same list is bundled.
status=0
"$executable" --goal $goal even.txt >out.txt 2>err.txt || status=$?
[ "$status" -eq 0 ] && [ -s out.txt ] && [ ! -s err.txt ] ||
    fail "without the limit: status $status, standard error '$(cat err.txt)'"

exit $((failures > 0))
