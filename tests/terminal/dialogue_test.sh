# Types the start of the typical dialogue into the real program in an 80x25 pane: the goal
# prompt and its echo, Backspace, Ctrl-U and Ctrl-W editing, the loading screen; then Ctrl-C
# at a prompt ends the program with the signal's status and leaves the terminal usable.
source "$(dirname "$0")/tmux_pane.sh"

printf '30,50,70,40\n' >"$work/receipts.txt"
start_pane 25
run_program
wait_for_line "Input Minimum Goal Line (=ref)?"

type_text "1234"
wait_for_line "Input Minimum Goal Line (=ref)? 1234"
keys BSpace C-h
wait_for_line "Input Minimum Goal Line (=ref)? 12"
keys C-u
wait_for_line "Input Minimum Goal Line (=ref)?"
type_text "100"
keys Enter

wait_for_line "Input a name of receipt file -->?"
type_text "wrong name "
wait_for_line "Input a name of receipt file -->? wrong name"
keys C-w C-w
wait_for_line "Input a name of receipt file -->?"
type_text "$work/receipts.txtx"
keys BSpace Enter

wait_for_line "Amount of Data= 4"
wait_for_line "No. of data  = 4"
wait_for_line "Hit Enter key"
pane | head -1 | grep -Fxq "Input a name of receipt file -->? $work/receipts.txt" ||
    fail "the file prompt does not show the edited name"
keys Enter
wait_for_gone "Hit Enter key"

keys C-c
expect_status_and_cooked_terminal 130
echo "PASS"
