# A bundling from the command line that runs for seconds shows one progress line on standard
# error while standard error is the terminal, and leaves the line blank when it is done; the
# bundles on standard output are those of a run without a terminal. With standard error in a
# pipe, no progress is written at all.
source "$(dirname "$0")/tmux_pane.sh"

write_long_search "$work/long.txt"
"$exe" --goal "$long_goal" "$work/long.txt" >"$work/expected.txt" 2>"$work/quiet.txt" ||
    fail "the run without a terminal failed"
[ -s "$work/expected.txt" ] || fail "the run without a terminal wrote no bundles"

start_pane
type_text "\"$exe\" --goal $long_goal \"$work/long.txt\" >\"$work/out.txt\"; echo \"STATUS:\$?\""
keys Enter
wait_for_text "receipt-bundler: search 1 (del), 27 receipts"
[ "$(pane | grep -c 'receipt-bundler: search')" = 1 ] || fail "the progress is not one line"
# The search takes seconds, many more under the sanitizers.
patience=1800
wait_for_text "STATUS:"
wait_for_line "STATUS:0"
pane | grep -Fq "receipt-bundler: search" && fail "the progress line is still shown"
cmp -s "$work/expected.txt" "$work/out.txt" || fail "the bundles differ from the run without a terminal"

keys C-l
wait_for_gone "STATUS:0"
type_text "\"$exe\" --goal $long_goal \"$work/long.txt\" 2>&1 >\"$work/out.txt\" | cat >\"$work/err.txt\"; echo \"DONE:\$?\""
keys Enter
wait_for_text "DONE:"
wait_for_line "DONE:0"
[ -s "$work/err.txt" ] && fail "progress written to a pipe: $(cat -v "$work/err.txt")"
[ -s "$work/quiet.txt" ] && fail "progress written to a file: $(cat -v "$work/quiet.txt")"
cmp -s "$work/expected.txt" "$work/out.txt" || fail "the bundles differ with standard error in a pipe"
echo "PASS"
