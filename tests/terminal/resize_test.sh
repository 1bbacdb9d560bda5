# Resizes while the program waits: at the continue question of the typical run, with an answer
# half typed, the pane goes from 80x25 to 80x24, 100x30 and back to 80x25. After each resize the
# screen is drawn again, cell by cell the report page of the plain transcript (on 24 rows the
# 24 that hold the cursor, on 100x30 in the top-left corner with the rest blank), and the
# typing goes on where it was. Before each resize, text written to the pane behind the
# program's back shows that the screen is drawn again in full, not only where tmux moved it.
source "$(dirname "$0")/tmux_pane.sh"

readonly question="Will you continue (Y..Yes/N..No)?"
typical_report

start_pane 25
dialogue_to_search 100 "$work/receipts.txt"
wait_for_line "$question"
type_text "N"
wait_for_line "${question}N"
pane_tty=$(tm display -p -t rb '#{pane_tty}')

for size in 24x80 30x100 25x80 24x80 25x80; do
    rows=${size%x*}
    columns=${size#*x}
    shown=$((rows < 25 ? rows : 25))
    top=$((question_row - shown + 1 > 1 ? question_row - shown + 1 : 1))
    { sed -n "${top},$((top + shown - 1))p" "$work/report.txt"
      for ((r = shown; r < rows; r++)); do echo; done; } >"$work/expected.txt"
    printf '\033[3;5HJUNK-JUNK\033[30;90HJUNK' >"$pane_tty"
    wait_for_text "JUNK-JUNK"
    tm resize-window -t rb -x "$columns" -y "$rows"
    wait_for_screen "$work/expected.txt" "report after the resize to $columns x $rows"
    [ "$(cursor)" = "$((question_row - top + 1)) 35 1" ] ||
        fail "cursor at $(cursor) after the resize to $columns x $rows"
done

# The N typed before the resizes is still the answer being typed: erased and typed again, it
# ends the program.
keys BSpace
wait_for_line "$question"
type_text "N"
keys Enter
expect_status_and_cooked_terminal 0

# A resize while a long search runs is drawn at once, not at the next start position.
write_long_search "$work/long.txt"
keys C-l
dialogue_to_search "$long_goal" "$work/long.txt" "$long_review_pages"
wait_for_line "$long_header"
printf '\033[2;5HJUNK-JUNK' >"$pane_tty"
wait_for_text "JUNK-JUNK"
tm resize-window -t rb -x 80 -y 24
wait_for_gone "JUNK-JUNK"
[ "$(pane | sed -n 1,3p | sed 's/ *$//' | tr '\n' '|')" = "Calculating is in progress|${long_header}||" ] ||
    fail "the progress screen was not drawn again at once"
keys C-c
expect_status_and_cooked_terminal 130
echo "PASS"
