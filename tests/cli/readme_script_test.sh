#!/usr/bin/env bash
# The examples of "From a script" in README.md are what the program really writes: every
# "$ command" line in the fenced blocks between <!-- script:begin --> and <!-- script:end -->
# is run again on the files the examples show, and what it writes (standard output, then
# standard error) must equal the lines below it, up to the next command or the block's end.
# A run that writes an error line must end with a non-zero status and nothing on standard
# output; any other with status 0 and nothing on standard error. JSON output must also pass
# python3 -m json.tool.
# Usage: readme_script_test.sh <executable>
set -euo pipefail

executable="$(realpath "$1")"
readme="$(cd "$(dirname "$0")/../.." && pwd)/README.md"
[ -f "$readme" ] || { echo "missing README: $readme" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

# The lines of the blocks, one stream; the fences themselves and the text between are left out.
awk '
    /^<!-- script:begin -->$/ { region++; inside = 1; next }
    /^<!-- script:end -->$/   { inside = 0; next }
    !inside                   { next }
    /^```/                    { block = !block; next }
    block                     { print }
    END                       { if (region != 1 || block) exit 1 }
' "$readme" >"$work/blocks.txt" || {
    echo "README.md needs exactly one script region, with every block closed" >&2
    exit 1
}

cd "$work"
printf '30,50,70,40\n' >receipts.txt
cat >export.csv <<'CSV'
date,shop,amount
2026-12-01,"Shop, Inc.",1200
2026-12-02,Corner,"1,800"
2026-12-03,Kiosk,¥450
2026-12-04,"Café ""Mori""",800円
2026-12-05,Corner,-300
CSV
cat >typo.csv <<'CSV'
date,shop,amount
2026-12-01,"Shop, Inc.",1200
2026-12-02,Corner,abc
CSV

receipt-bundler() { "$executable" "$@"; }

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Runs one command and compares it with the lines the README shows for it.
check() {
    local command=$1 expected=$2 status=0
    eval "$command" >out.txt 2>err.txt </dev/null || status=$?
    cat out.txt err.txt >actual.txt
    if ! diff -u --label "README.md: \$ $command" --label "real run" "$expected" actual.txt >&2; then
        fail "'$command' differs from the README (diff above)"
    fi
    if grep -q '^receipt-bundler: ' actual.txt; then
        [ "$status" -ne 0 ] || fail "'$command' reports an error with status 0"
        [ ! -s out.txt ] || fail "'$command' reports an error and writes on standard output"
    else
        [ "$status" -eq 0 ] || fail "'$command' ended with status $status"
        [ ! -s err.txt ] || fail "'$command' wrote on standard error: $(cat err.txt)"
    fi
    if [[ "$command" == *"--format json"* ]]; then
        if command -v python3 >/dev/null 2>&1; then
            python3 -m json.tool out.txt >/dev/null || fail "'$command' is not JSON for json.tool"
        else
            echo "python3 is missing: the JSON of '$command' is checked by the unit tests only"
        fi
    fi
}

commands=()
command=""
: >expected.txt
while IFS= read -r line; do
    if [[ "$line" == '$ '* ]]; then
        [ -z "$command" ] || check "$command" expected.txt
        command=${line#\$ }
        commands+=("$command")
        : >expected.txt
    else
        printf '%s\n' "$line" >>expected.txt
    fi
done <blocks.txt
[ -z "$command" ] || check "$command" expected.txt

# One example of each format on the same file stays in the README.
for wanted in "receipt-bundler --goal 100 receipts.txt" \
    "receipt-bundler --goal 100 --format json receipts.txt" \
    "receipt-bundler --goal 100 --format csv receipts.txt"; do
    printf '%s\n' "${commands[@]}" | grep -Fxq -- "$wanted" || fail "no example '$wanted'"
done

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
