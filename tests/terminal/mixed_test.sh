# Only one side on the terminal. Piped input with the screen on the terminal: the dialogue is
# drawn, and the end of the piped input ends the program with status 1. Typed input with the
# output to a file: typing is read in raw mode and echoed into the plain transcript only, and
# Ctrl-C still gives the terminal back in its usual mode.
source "$(dirname "$0")/tmux_pane.sh"

printf '30,50,70,40\n' >"$work/receipts.txt"
start_pane 25

type_text "printf '100\n%s\n\n' '$work/receipts.txt' | $exe"
keys Enter
wait_for_line "receipt-bundler: input ended"
expect_status_and_cooked_terminal 1

keys C-l
type_text "$exe >'$work/out.txt'"
keys Enter
type_text "100"
keys Enter
type_text "$work/receipts.txt"
keys Enter Enter
# The loading screen reaches the transcript when the next screen clears it.
for i in $(seq 100); do
    grep -Fxq "Amount of Data= 4" "$work/out.txt" 2>/dev/null && break
    sleep 0.1
done
keys C-c
expect_status_and_cooked_terminal 130
grep -Fxq "Input Minimum Goal Line (=ref)? 100" "$work/out.txt" || fail "no goal line in the transcript"
grep -Fxq "Amount of Data= 4" "$work/out.txt" || fail "no loading screen in the transcript"
grep -Fxq "Hit Enter key" "$work/out.txt" || fail "no Enter prompt in the transcript"
grep -q $'\x1b' "$work/out.txt" && fail "an escape sequence in the transcript"
echo "PASS"
