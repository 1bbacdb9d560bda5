#!/usr/bin/env bash
# --transcript FILE: the session's plain transcript also goes to FILE, byte for byte what a pipe
# on standard output receives; a FILE that cannot be created ends the program before the first
# screen with status 5, and one that cannot be written turns success into status 3.
# Usage: transcript_test.sh <executable>
set -euo pipefail

source "$(dirname "$0")/setup.sh" "$1"
printf '30,50,70,40\n' >receipts.txt
answers='100\nreceipts.txt\n\nN\nN\nN\n'

status=0
printf "$answers" | "$executable" --transcript session.txt >out.txt 2>err.txt || status=$?
[ "$status" -eq 0 ] || fail "a session with a transcript ended with status $status"
[ -s out.txt ] || fail "the session wrote nothing on standard output"
cmp -s out.txt session.txt || fail "the transcript file differs from standard output"
[ ! -s err.txt ] || fail "unexpected standard error: $(cat err.txt)"

status=0
printf "$answers" | "$executable" --transcript=missing/dir/t.txt >out.txt 2>err.txt || status=$?
[ "$status" -eq 5 ] || fail "an uncreatable transcript gave status $status, not 5"
[ ! -s out.txt ] || fail "the session ran although its transcript could not be created"
[ "$(cat err.txt)" = "receipt-bundler: cannot create 'missing/dir/t.txt': No such file or directory" ] \
    || fail "wrong message for an uncreatable transcript: $(cat err.txt)"

if [ -w /dev/full ]; then
    status=0
    printf "$answers" | "$executable" --transcript /dev/full >out.txt 2>err.txt || status=$?
    [ "$status" -eq 3 ] || fail "a transcript on a full device gave status $status, not 3"
    [ "$(cat err.txt)" = "receipt-bundler: cannot write the transcript '/dev/full': No space left on device" ] \
        || fail "wrong message for a full device: $(cat err.txt)"
fi

status=0
"$executable" --goal 100 --transcript t.txt receipts.txt >out.txt 2>err.txt || status=$?
[ "$status" -eq 2 ] || fail "--transcript with --goal gave status $status, not 2"
[ ! -s out.txt ] || fail "a usage error wrote on standard output"
[ "$(wc -l <err.txt)" -eq 1 ] || fail "a usage error wrote more than one line"

exit $((failures > 0))
