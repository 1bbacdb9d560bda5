# The receipt file "CONS:" reads typed lines until Ctrl-D, which ends that data only: the
# keyboard goes on answering the prompts that follow.
source "$(dirname "$0")/tmux_pane.sh"

start_pane 25
run_program
wait_for_line "Input Minimum Goal Line (=ref)?"
type_text "100"
keys Enter
wait_for_line "Input a name of receipt file -->?"
type_text "cons:"
keys Enter
type_text "30"
keys Enter
wait_for_line "30"
type_text "50"
keys Enter
keys C-d
wait_for_line "Amount of Data= 3"
wait_for_line "Hit Enter key"
keys Enter
wait_for_gone "Hit Enter key"
keys C-c
expect_status_and_cooked_terminal 130
echo "PASS"
