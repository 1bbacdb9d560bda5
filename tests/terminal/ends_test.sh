# The ways the program ends on a terminal: the over-limit end (status 4) and Ctrl-D at a prompt
# (status 1, with its message). Each leaves the last screen on display, the shell prompt below
# it, and the terminal in its usual mode.
source "$(dirname "$0")/tmux_pane.sh"

seq 1 1002 | tr '\n' ',' >"$work/many.txt"
start_pane 25

run_program
wait_for_line "Input Minimum Goal Line (=ref)?"
type_text "100"
keys Enter
wait_for_line "Input a name of receipt file -->?"
type_text "$work/many.txt"
keys Enter
wait_for_line "Hit Enter key"
wait_for_line "Amount of Data= 1002"
keys Enter
wait_for_line "receipt-bundler: the file holds more than 1001 receipts"
expect_status_and_cooked_terminal 4
# The last screen stays above the shell.
pane | grep -Fxq "Amount of Data= 1002" || fail "the last screen is gone"

keys C-l
run_program
wait_for_line "Input Minimum Goal Line (=ref)?"
keys C-d
wait_for_line "receipt-bundler: input ended"
expect_status_and_cooked_terminal 1
echo "PASS"
