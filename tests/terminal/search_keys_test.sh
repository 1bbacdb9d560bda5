# Keys pressed while a long search runs: the continue question that follows drops 20 waiting
# key presses (an arrow key counts as one, whatever its bytes), and the 5 pressed after them
# stay waiting and arrive as the typed start of the answer. The report screen is then the
# report page of the plain transcript, with those 5 behind the question instead of the N.
source "$(dirname "$0")/tmux_pane.sh"

readonly question="Will you continue (Y..Yes/N..No)?"
readonly title="Calculating is in progress"
write_long_search "$work/long.txt"
{
    printf '%s\n%s\n\n' "$long_goal" "$work/long.txt"
    for ((page = 0; page < long_review_pages; page++)); do echo; done
    printf 'N\nN\nN\n'
} | "$exe" >"$work/plain.txt" || fail "the piped dialogue did not end with status 0"
screen_from_transcript "$work/plain.txt" "Follows are input receipts value" "$work/page.txt"
mask_times <"$work/page.txt" | awk -v q="$question" '$0 == q "N" { $0 = q "uvwxy" } 1' \
    >"$work/expected.txt"
question_row=$(grep -nFx "${question}uvwxy" "$work/expected.txt" | cut -d: -f1)
[ -n "$question_row" ] || fail "no continue question on the report page"

start_pane 25
dialogue_to_search "$long_goal" "$work/long.txt" "$long_review_pages"
wait_for_line "$title"
wait_for_line "$long_header"

# 25 presses, one at a time; the 20 dropped ones hold two arrow keys of three bytes each.
for key in a b c d Up f g h i Left k l m n o p q r s t u v w x y; do
    keys "$key"
done
pane | grep -Fxq "$title" || fail "the search ended before the keys were pressed; it is too short"

patience=1200
wait_for_line "${question}uvwxy"
wait_for_screen "$work/expected.txt" "report with the typed keys"
[ "$(cursor)" = "$question_row 39 1" ] || fail "cursor at $(cursor), not behind the typed keys"

# The five letters are one refused answer: the question is asked again on the next row (on
# the bottom row the screen scrolls up by one for it).
keys Enter
wait_for_line "$question"
asked_row=$((question_row < 25 ? question_row + 1 : 25))
[ "$(pane | sed 's/ *$//' | sed -n "$((asked_row - 1))p")" = "${question}uvwxy" ] &&
    [ "$(pane | sed 's/ *$//' | sed -n "${asked_row}p")" = "$question" ] ||
    fail "the question is not asked again below the refused answer"
type_text "n"
keys Enter
expect_status_and_cooked_terminal 0
echo "PASS"
