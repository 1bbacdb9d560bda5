# The typical run (goal 100; receipts 30, 50, 70, 40; N to the review, the goal and the
# continue question) on panes of 80x25, 80x24 and 120x40. The report screen on the terminal is,
# cell by cell, the report page of the plain transcript of the same dialogue: on 120x40 in the
# top-left 80x25 with the rest blank, on 80x24 the 24 rows that hold the cursor. It stays above
# the shell's prompt after the end, and the terminal is left in its usual mode.
source "$(dirname "$0")/tmux_pane.sh"

readonly question="Will you continue (Y..Yes/N..No)?"
typical_report

for size in 25x80 24x80 40x120; do
    rows=${size%x*}
    columns=${size#*x}
    shown=$((rows < 25 ? rows : 25))
    # Nothing before the report puts the cursor below row 24, so the view has not moved down
    # further than the cursor's row needs.
    top=$((question_row - shown + 1 > 1 ? question_row - shown + 1 : 1))
    { sed -n "${top},$((top + shown - 1))p" "$work/report.txt"
      for ((r = shown; r < rows; r++)); do echo; done; } >"$work/expected.txt"

    start_pane "$rows" "$columns"
    dialogue_to_search 100 "$work/receipts.txt"
    wait_for_line "$question"
    type_text "N"
    wait_for_screen "$work/expected.txt" "report on $columns x $rows"
    [ "$(cursor)" = "$((question_row - top + 1)) 35 1" ] ||
        fail "cursor at $(cursor) on $columns x $rows, not behind the answer"

    keys Enter
    wait_for_line '$'
    # The shown rows of the last screen stand right above the prompt, scrolled or not.
    pane_and_history | sed 's/ *$//' | mask_times | sed '/./,$!d' >"$work/after.txt"
    prompt_line=$(grep -nx '\$' "$work/after.txt" | tail -n 1 | cut -d: -f1)
    sed -n "$((prompt_line - shown)),$((prompt_line - 1))p" "$work/after.txt" >"$work/kept.txt"
    head -n "$shown" "$work/expected.txt" | cmp -s - "$work/kept.txt" ||
        fail "the last screen on $columns x $rows is not kept above the prompt: $(head -n "$shown" "$work/expected.txt" | diff - "$work/kept.txt")"
    expect_status_and_cooked_terminal 0
done
echo "PASS"
