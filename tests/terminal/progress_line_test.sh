# A bundling from the command line that runs for a second or more shows one progress line on
# standard error while standard error is the terminal, and leaves the line blank when it is
# done; with standard error in a pipe, no progress is written at all. Both runs write the same
# bundles on standard output.
source "$(dirname "$0")/tmux_pane.sh"

# The long search of the dialogue tests, from the command line: over a second of searching.
write_long_search "$work/long.txt"
goal=$long_goal

start_pane
type_text "\"$exe\" --goal $goal \"$work/long.txt\" >\"$work/shown.txt\"; echo \"STATUS:\$?\""
keys Enter
wait_for_text "receipt-bundler: search 1 (del), ${long_count} receipts"
[ "$(pane | grep -c 'receipt-bundler: search')" = 1 ] || fail "the progress is not one line"
# The search takes a second or two, many more under the sanitizers.
patience=1800
wait_for_text "STATUS:"
wait_for_line "STATUS:0"
pane | grep -Fq "receipt-bundler: search" && fail "the progress line is still shown"
[ "$(head -n 1 "$work/shown.txt")" = "Goal $goal: ${long_count} receipts, total ${long_total}, 1 bundle" ] ||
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
