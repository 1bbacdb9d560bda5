#!/usr/bin/env bash
# The sample session in README.md is what the program really writes: the dialogue it shows is
# run again, and its plain transcript must equal, byte for byte, the fenced blocks between the
# <!-- session:begin --> and <!-- session:end --> comments, each block one page.
# The time line of the report shows the time of day; both sides have it as hh:mm:ss.
# Usage: readme_session_test.sh <executable>
set -euo pipefail

executable="$(realpath "$1")"
readme="$(cd "$(dirname "$0")/../.." && pwd)/README.md"
[ -f "$readme" ] || { echo "missing README: $readme" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

# The README's pages, each closed by the form feed line with which the transcript ends a page.
# A fence line starts or ends a page; text between the blocks (the captions) is left out.
awk '
    /^<!-- session:begin -->$/ { region++; inside = 1; next }
    /^<!-- session:end -->$/   { inside = 0; next }
    !inside                    { next }
    /^```/                     { if (page) printf "\f\n"; page = !page; next }
    page                       { print }
    END                        { if (region != 1 || page) exit 1 }
' "$readme" >"$work/expected.txt" || {
    echo "README.md needs exactly one session region, with every block closed" >&2
    exit 1
}
[ -s "$work/expected.txt" ] || { echo "no session blocks found in README.md" >&2; exit 1; }

cd "$work"
printf '30,50,70,40\n' >receipts.txt
status=0
printf '100\nreceipts.txt\n\nN\nN\nN\n' | timeout 60 "$executable" >transcript.txt 2>errors.txt \
    || status=$?
if [ "$status" -ne 0 ] || [ -s errors.txt ]; then
    echo "the session ended with status $status (expected 0); standard error:" >&2
    cat errors.txt >&2
    exit 1
fi

time_of_day='[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'
sed "s/^Calculation time start= $time_of_day , end= $time_of_day \.\$/Calculation time start= hh:mm:ss , end= hh:mm:ss ./" \
    transcript.txt >actual.txt

if ! diff -u --label README.md --label "real run" expected.txt actual.txt >&2; then
    echo "README.md's sample session differs from a real run (diff above; ^L is a page end)" >&2
    exit 1
fi
echo "PASS"
