# A bundling from the command line that runs for a second or more shows one progress line on
# standard error while standard error is the terminal, and leaves the line blank when it is
# done; with standard error in a pipe, no progress is written at all. Both runs write the same
# bundles on standard output.
source "$(dirname "$0")/tmux_pane.sh"

# 26 receipts, one of them below 0 (so the literal enumeration runs), all even against an odd
# goal above half the total (the del method, no exact pass): over a second of searching.
printf '%s\n' 1076 1762 -1266 586 218 1126 1992 256 1282 298 1148 360 1574 1666 1800 494 \
    586 1616 1618 318 978 296 812 1116 228 670 >"$work/long.txt"
goal=11305

start_pane
type_text "\"$exe\" --goal $goal \"$work/long.txt\" >\"$work/shown.txt\"; echo \"STATUS:\$?\""
keys Enter
wait_for_text "receipt-bundler: search 1 (del), 26 receipts"
[ "$(pane | grep -c 'receipt-bundler: search')" = 1 ] || fail "the progress is not one line"
# The search takes a second or two, many more under the sanitizers.
patience=1800
wait_for_text "STATUS:"
wait_for_line "STATUS:0"
pane | grep -Fq "receipt-bundler: search" && fail "the progress line is still shown"
[ "$(head -n 1 "$work/shown.txt")" = "Goal $goal: 26 receipts, total 22610, 1 bundle" ] ||
    fail "unexpected bundles: $(head -n 3 "$work/shown.txt")"

keys C-l
wait_for_gone "STATUS:0"
type_text "\"$exe\" --goal $goal \"$work/long.txt\" 2>&1 >\"$work/piped.txt\" | cat >\"$work/err.txt\"; echo \"DONE:\$?\""
keys Enter
wait_for_text "DONE:"
wait_for_line "DONE:0"
[ -s "$work/err.txt" ] && fail "progress written to a pipe: $(cat -v "$work/err.txt")"
cmp -s "$work/shown.txt" "$work/piped.txt" || fail "the bundles differ with standard error in a pipe"
echo "PASS"
