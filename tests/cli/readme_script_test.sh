#!/usr/bin/env bash
# The examples of "From a script" in the user guide (doc/guide.md) are what the program really writes: every
# "$ command" line in the fenced blocks between <!-- script:begin --> and <!-- script:end -->
# is run again on the files the examples show, and what it writes (standard output, then
# standard error) must equal the lines below it, up to the next command or the block's end.
# A run that writes an error line must end with a non-zero status and nothing on standard
# output; any other with status 0 and nothing on standard error. JSON output must also pass
# python3 -m json.tool.
# Usage: readme_script_test.sh <executable>
set -euo pipefail

source "$(dirname "$0")/readme_blocks.sh" "$1"

# The lines of the blocks, one stream; the fences themselves and the text between are left out.
readme_blocks script >blocks.txt

printf '30\n50\n70\n40\n' >receipts.txt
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

# Runs one command and compares it with the lines the guide shows for it.
check() {
    local command=$1 expected=$2
    run_command "$command"
    cat out.txt err.txt >actual.txt
    compare_with_readme "$command" "$expected" actual.txt
    if grep -q '^receipt-bundler: ' actual.txt; then
        [ "$command_status" -ne 0 ] || fail "'$command' reports an error with status 0"
        [ ! -s out.txt ] || fail "'$command' reports an error and writes on standard output"
    else
        expect_clean_run "$command"
    fi
    if [[ "$command" == *"--format json"* ]]; then
        if command -v python3 >/dev/null 2>&1; then
            python3 -m json.tool out.txt >/dev/null || fail "'$command' is not JSON for json.tool"
        else
            echo "python3 is missing: the JSON of '$command' is checked by the unit tests only"
        fi
    fi
}

replay_commands blocks.txt check

# One example of each format on the same file stays in the guide.
for wanted in "receipt-bundler --goal 100 receipts.txt" \
    "receipt-bundler --goal 100 --format json receipts.txt" \
    "receipt-bundler --goal 100 --format csv receipts.txt"; do
    printf '%s\n' "${readme_commands[@]}" | grep -Fxq -- "$wanted" || fail "no example '$wanted'"
done

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
