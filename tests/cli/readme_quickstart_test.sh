#!/usr/bin/env bash
# The first steps of README.md work as written, on the receipt file that ships with the
# repository: the command between <!-- quickstart:begin --> and <!-- quickstart:end --> writes
# exactly the lines below it, and the answers of "A first session" lead through the dialogue to
# the bundle the README names, ending with status 0.
# Usage: readme_quickstart_test.sh <executable>
set -euo pipefail

source "$(dirname "$0")/readme_blocks.sh" "$1"
cp "$root/examples/receipts.txt" receipts.txt
mkdir examples && mv receipts.txt examples/

readme_blocks quickstart >blocks.txt

check() {
    run_command "$1"
    cat out.txt err.txt >actual.txt
    compare_with_readme "$1" "$2" actual.txt
    expect_clean_run "$1"
}
replay_commands blocks.txt check
[ "${#readme_commands[@]}" -ge 1 ] || fail "the quickstart region holds no command"

# The session: goal, file, Enter after the list, no corrections, no raised goal; then for each
# of the three bundles after the first: Enter, no corrections, no raised goal; then no new start.
answers='5000\nexamples/receipts.txt\n\nN\nN\n'
for _ in 1 2 3; do answers+='\nN\nN\n'; done
answers+='N\n'
session_status=0
printf "$answers" | "$executable" >session.txt 2>session_err.txt || session_status=$?
[ "$session_status" -eq 0 ] || fail "the first session ended with status $session_status"
[ ! -s session_err.txt ] || fail "the first session wrote on standard error: $(cat session_err.txt)"
grep -q '^     3480     1540$' session.txt || fail "the first session's first bundle is not 3480 + 1540"
grep -q '^Sum of receipts is       5020$' session.txt || fail "the first bundle's sum is not 5020"
grep -q 'Will you continue (Y..Yes/N..No)?N$' session.txt || fail "the session did not end at the last question"

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
