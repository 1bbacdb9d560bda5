# On a terminal of 24 rows (which ignores the request to grow) the program shows the 24 rows of
# its 25-row screen that hold the cursor: the prompt at the bottom stays in sight.
source "$(dirname "$0")/tmux_pane.sh"

seq 10 10 300 | tr '\n' ' ' >"$work/thirty.txt"
start_pane 24
run_program
wait_for_line "Input Minimum Goal Line (=ref)?"
type_text "100"
keys Enter
wait_for_line "Input a name of receipt file -->?"
type_text "$work/thirty.txt"
keys Enter
wait_for_line "Hit Enter key"
[ "$(pane | tail -n 1 | sed 's/ *$//')" = "Hit Enter key" ] || fail "the cursor's row is not the last row"
pane | grep -Fxq "Amount of Data= 30" || fail "the counts are not shown"
keys C-c
expect_status_and_cooked_terminal 130
echo "PASS"
