#!/usr/bin/env bash
# The manual page renders with every groff warning enabled and none reported, within 80
# columns, with the sections a reader looks for; and man -l shows it without complaint.
# Usage: man_page_test.sh <executable> (passed to every shell test, not needed here).
# Exit 77 means groff is missing, so the test is skipped.
set -euo pipefail

if ! command -v groff >/dev/null 2>&1; then
    echo "groff is not installed; skipping" >&2
    exit 77
fi
page="$(cd "$(dirname "$0")/../.." && pwd)/doc/receipt-bundler.1"
[ -f "$page" ] || { echo "missing manual page: $page" >&2; exit 1; }

warnings="$(mktemp)"
rendered="$(mktemp)"
trap 'rm -f "$warnings" "$rendered"' EXIT
status=0

# -P-cbou: plain characters, no overstriking for bold or underline, so the text can be checked.
for device in utf8 ascii; do
    if ! LC_ALL=C groff -man -T"$device" -ww -rLL=80n -P-cbou "$page" >"$rendered" 2>"$warnings" \
        || [ -s "$warnings" ]; then
        echo "groff -T$device failed or warned:" >&2
        cat "$warnings" >&2
        exit 1
    fi
done

for section in NAME SYNOPSIS DESCRIPTION OPTIONS "FILE FORMAT" KEYS "PLAIN TRANSCRIPT" \
    "EXIT STATUS" EXAMPLES; do
    if ! grep -qx "$section" "$rendered"; then
        echo "section missing from the rendered page: $section" >&2
        status=1
    fi
done

if ! awk 'length($0) > 80 { print "too wide: " $0; bad = 1 } END { exit bad }' \
    "$rendered" >&2; then
    status=1
fi

# man-db's viewer, the way a user reads the page; other man implementations lack --warnings.
if command -v man >/dev/null 2>&1 && man --help 2>&1 | grep -q -- '--warnings'; then
    if ! MANWIDTH=80 MAN_KEEP_FORMATTING= man -l --warnings=w "$page" >/dev/null 2>"$warnings" \
        || [ -s "$warnings" ]; then
        echo "man -l failed or warned:" >&2
        cat "$warnings" >&2
        status=1
    fi
fi
exit $status
