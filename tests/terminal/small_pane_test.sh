# On a terminal of 24 rows (which ignores the request to grow) the program shows the 24 rows of
# its 25-row screen that hold the cursor: the prompt at the bottom stays in sight. When the
# terminal grows, the whole screen is drawn again in its top-left 25 rows.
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

tm resize-window -t rb -x 80 -y 30
for i in $(seq 100); do
    [ "$(pane | sed -n 25p | sed 's/ *$//')" = "Hit Enter key" ] && break
    sleep 0.1
done
[ "$(pane | sed -n 25p | sed 's/ *$//')" = "Hit Enter key" ] || fail "not redrawn after the resize"
[ -z "$(pane | sed -n '26,30p' | tr -d ' \n')" ] || fail "rows below the screen are not blank"
keys C-c
expect_status_and_cooked_terminal 130
echo "PASS"
