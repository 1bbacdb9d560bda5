# A bundling from the command line that runs for a second or more shows one progress line on
# standard error while standard error is the terminal, and leaves the line blank when it is
# done; with standard error in a pipe, no progress is written at all. Both runs write the same
# bundles on standard output.
source "$(dirname "$0")/tmux_pane.sh"

# 26 receipts, nineteen of them refunds whose partial sums all differ (too many for the fast
# search, so the literal enumeration runs), all even against an odd goal above half the total
# (the del method, no exact pass): over a second of searching.
printf '%s\n' -2 -4 -8 -16 -32 -64 -128 -256 -512 -1024 -2048 -4096 -8192 -16384 -32768 \
    -65536 -131072 -262144 -524288 700002 700010 700020 700100 700200 701000 702000 \
    >"$work/long.txt"
goal=1927379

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
[ "$(head -n 1 "$work/shown.txt")" = "Goal $goal: 26 receipts, total 3854758, 1 bundle" ] ||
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
