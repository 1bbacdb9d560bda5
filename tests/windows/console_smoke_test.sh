# The Windows build on the console under wine, in an 80x25 tmux pane: the goal prompt is drawn,
# a typed answer is echoed and edited, and the report screen of the typical run is, cell by
# cell, the report page of the same dialogue's plain transcript. N to the continue question
# ends it with status 0, the shell's terminal back in its usual mode.
# Usage: console_smoke_test.sh WINDOWS_EXE WINE_RUNNER [LINUX_EXE]
source "$(dirname "$0")/../terminal/tmux_pane.sh"
wine_run=$2
# Wine takes a few seconds to start a program in a fresh pane.
patience=300

source "$(dirname "$0")/wine_console.sh"

printf '30,50,70,40\n' >"$work/receipts.txt"
cd "$work" || exit 1
printf '100\nreceipts.txt\n\nN\nN\nN\n' | "$wine_run" "$exe" >"$work/plain.txt" 2>/dev/null ||
    fail "the piped dialogue did not end with status 0"
screen_from_transcript "$work/plain.txt" "Follows are input receipts value" "$work/page.txt"
mask_times <"$work/page.txt" >"$work/report.txt"

start_pane 25 80
type_text "cd '$work'"
keys Enter
run_program
wait_for_line "Input Minimum Goal Line (=ref)?"
type_text "1000"
wait_for_line "Input Minimum Goal Line (=ref)? 1000"
keys BSpace
wait_for_line "Input Minimum Goal Line (=ref)? 100"
keys Enter
file_to_search receipts.txt
wait_for_line "Will you continue (Y..Yes/N..No)?"
type_text "N"
wait_for_screen "$work/report.txt" "report on 80 x 25"
keys Enter
expect_status_and_cooked_terminal 0
echo "PASS"
