#!/usr/bin/env bash
# The exit statuses are one table: the user guide, the manual page and --help list the same ones.
# Usage: exit_status_test.sh <executable>
set -euo pipefail

executable="$(realpath "$1")"
root="$(cd "$(dirname "$0")/../.." && pwd)"

from_help=$("$executable" --help | sed -n '/^Exit status:$/,/^[^ ]/p' |
    sed -n 's/^  \([0-9]\)  .*/\1/p' | tr '\n' ' ')
from_guide=$(sed -n '/^## Exit status$/,/^## /p' "$root/doc/guide.md" |
    sed -n 's/^| \([0-9]\) |.*/\1/p' | tr '\n' ' ')
from_man=$(sed -n '/^\.SH EXIT STATUS$/,/^\.SH /p' "$root/doc/receipt-bundler.1" |
    sed -n '/^\.TP/{n;s/^\([0-9]\)$/\1/p}' | tr '\n' ' ')

status=0
for source in guide man; do
    listed=from_$source
    if [ "${!listed}" != "$from_help" ]; then
        echo "$source lists the statuses '${!listed}', --help '$from_help'" >&2
        status=1
    fi
done
[ "$from_help" = "0 1 2 3 4 5 " ] || { echo "--help lists '$from_help'" >&2; status=1; }
[ $status -eq 0 ] && echo "PASS"
exit $status
