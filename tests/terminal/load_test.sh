# A full list of 1001 receipts on the real terminal, typed at: every question of the run is
# answered N at the keyboard as it comes up (the pauses take any line), calculation after
# calculation until the rest falls below the goal, with reports that scroll far off the screen.
# The program must get through all of them and end with status 0, and the last screen must be
# the one that the same dialogue gives in the plain transcript.
source "$(dirname "$0")/tmux_pane.sh"

for ((i = 0; i < 1001; i++)); do echo $((i * 389 % 1001 + 1)); done >"$work/receipts.txt"

# The plain run of the same dialogue; its last page is the last screen, down to its last
# non-blank row.
{
    printf '5000\n%s\n' "$work/receipts.txt"
    yes N | head -n 4000
} >"$work/answers.txt"
"$exe" <"$work/answers.txt" >"$work/plain.txt"
plain_status=$?
[ "$plain_status" = 0 ] || fail "the plain run ended with status $plain_status"
awk 'BEGIN { RS = "\f\n" } { last = $0 } END { printf "%s", last }' "$work/plain.txt" >"$work/last_page.txt"
[ -s "$work/last_page.txt" ] || fail "no last page in the plain transcript"

start_pane 25
run_program
wait_for_line "Input Minimum Goal Line (=ref)?"
type_text "5000"
keys Enter
wait_for_line "Input a name of receipt file -->?"
type_text "$work/receipts.txt"
keys Enter

# Answers whatever question stands in front of the cursor, one at a time, and waits for the
# screen to move on before looking again.
answers=0
ended=
for ((i = 0; i < 20000; i++)); do
    if [ "$(tm display -p -t rb '#{pane_current_command}')" != "$(basename "$exe")" ]; then
        ended=yes
        break
    fi
    screen=$(pane)
    read -r cx cy < <(tm display -p -t rb '#{cursor_x} #{cursor_y}')
    line=$(sed -n "$((cy + 1))p" <<<"$screen")
    if [[ ${line:0:cx} =~ (key|No\)|N\.\.No|No\)\?)$ ]]; then
        type_text N
        keys Enter
        answers=$((answers + 1))
        for ((j = 0; j < 200; j++)); do
            [ "$(pane)" != "$screen" ] && break
            sleep 0.01
        done
    else
        sleep 0.02
    fi
done
[ -n "$ended" ] || fail "the program did not end after $answers answers"
# The shell takes the terminal back a moment before its prompt shows.
wait_for_line '$'
[ "$answers" -gt 500 ] || fail "only $answers questions were answered"

# The program's 25 rows stand right above the shell prompt that follows it.
tm capture-pane -p -t rb -S -100 | sed 's/ *$//' >"$work/capture.txt"
prompt_row=$(grep -n '^\$$' "$work/capture.txt" | tail -n 1 | cut -d: -f1)
[ -n "$prompt_row" ] && [ "$prompt_row" -gt 25 ] || fail "no shell prompt below the last screen"
head -n $((prompt_row - 1)) "$work/capture.txt" | tail -n 25 >"$work/screen.txt"
# Trailing empty rows of the screen are not in the transcript.
awk 'NF { last = NR } { row[NR] = $0 } END { for (i = 1; i <= last; i++) print row[i] }' \
    "$work/screen.txt" >"$work/screen_rows.txt"
rows=$(wc -l <"$work/screen_rows.txt")
page_rows=$(wc -l <"$work/last_page.txt")
if [ "$page_rows" -le 25 ] && [ "$rows" != "$page_rows" ]; then
    fail "the last screen has $rows rows, the last page $page_rows"
fi
# The two runs took their search times from the clock at different moments.
times='s/[0-9][0-9]:[0-9][0-9]:[0-9][0-9]/hh:mm:ss/g'
tail -n "$rows" "$work/last_page.txt" | sed "$times" >"$work/expected.txt"
sed "$times" "$work/screen_rows.txt" | diff "$work/expected.txt" - >"$work/diff.txt" ||
    fail "the last screen differs from the plain run's: $(cat "$work/diff.txt")"
grep -Fxq "Will you continue (Y..Yes/N..No)?N" "$work/screen_rows.txt" ||
    fail "the last screen is not the end of the dialogue"

expect_status_and_cooked_terminal 0
echo "PASS ($answers answers)"
