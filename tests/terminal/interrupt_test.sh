# Ctrl-C while a long search runs, and at the continue question with an answer half typed:
# the program dies of the signal (status 130), its last screen stays above the shell's prompt,
# and the terminal is back in its usual mode with the cursor shown.
source "$(dirname "$0")/tmux_pane.sh"

readonly title="Calculating is in progress"
write_long_search "$work/long.txt"
printf '30,50,70,40\n' >"$work/receipts.txt"
start_pane 25

dialogue_to_search "$long_goal" "$work/long.txt" "$long_review_pages"
wait_for_line "$title"
wait_for_line "$long_header"
keys C-c
wait_for_line '$'
pane_and_history | grep -Fxq "$title" || fail "the progress screen is gone"
pane_and_history | grep -q "Will you continue" && fail "the search ran on to the report"
expect_status_and_cooked_terminal 130

keys C-l
dialogue_to_search 100 "$work/receipts.txt"
wait_for_line "Will you continue (Y..Yes/N..No)?"
type_text "Y"
wait_for_line "Will you continue (Y..Yes/N..No)?Y"
keys C-c
wait_for_line '$'
pane_and_history | grep -Fxq "Sum is just        100 yen" || fail "the report is gone"
pane | grep -Fxq "Input Minimum Goal Line (=ref)?" && fail "the typed Y was taken as an answer"
expect_status_and_cooked_terminal 130
echo "PASS"
