#!/usr/bin/env bash
# The sample session of the user guide (doc/guide.md) is what the program really writes: the dialogue it shows is
# run again, and its plain transcript must equal, byte for byte, the fenced blocks between the
# <!-- session:begin --> and <!-- session:end --> comments, each block one page.
# The time line of the report shows the time of day; both sides have it as hh:mm:ss.
# Usage: readme_session_test.sh <executable>
set -euo pipefail

source "$(dirname "$0")/readme_blocks.sh" "$1"

# The guide's pages, each closed by the form feed line with which the transcript ends a page.
# A fence line starts or ends a page; text between the blocks (the captions) is left out.
readme_blocks session '\f' >expected.txt
[ -s expected.txt ] || { echo "no session blocks found in doc/guide.md" >&2; exit 1; }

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

if ! diff -u --label doc/guide.md --label "real run" expected.txt actual.txt >&2; then
    echo "the guide's sample session differs from a real run (diff above; ^L is a page end)" >&2
    exit 1
fi
echo "PASS"
