# Sourced by the scrollback tests, after tmux_pane.sh and with run_program and plain_run (the
# program with its plain transcript on standard output) defined: the dialogue of 150 receipts
# on panes of 80x25, 120x40 and 80x24, and the checks that the test's opening comment names.

readonly question="Will you continue (Y..Yes/N..No)?"
for ((i = 1; i <= 150; i++)); do echo $((i * 7919 % 900 + 100)); done >"$work/receipts.txt"
# Just below the total: one bundle, and the rest stays below the goal.
total=0
while read -r amount; do total=$((total + amount)); done <"$work/receipts.txt"
goal=$((total - 300))

{
    printf '%s\n%s\n' "$goal" "$work/receipts.txt"
    yes N | head -n 100
} >"$work/answers.txt"
plain_run <"$work/answers.txt" >"$work/plain.txt" || fail "the plain run did not end with status 0"
# page_file FIRST_LINE OUT: the last page of the transcript that begins with FIRST_LINE, the
# rows that scrolled off it first, times masked, and the continue question without its answer.
page_file() {
    awk -v first="$1" -v question="$question" '
        $0 == "\f" { if (top == first) last = page; page = ""; top = ""; n = 0; next }
        $0 == question "N" { $0 = question }
        { if (n++ == 0) top = $0; page = page $0 "\n" }
        END { printf "%s", last }' "$work/plain.txt" | mask_times >"$2"
    [ -s "$2" ] || fail "no page '$1' in the transcript"
}
page_file "Follows are input receipts value" "$work/report.txt"
report_rows=$(wc -l <"$work/report.txt")
# The report page scrolls: its screen is its last 25 rows, the continue question the last.
[ "$report_rows" -gt 40 ] || fail "the report page has only $report_rows rows; it must scroll"
[ "$(tail -n 1 "$work/report.txt")" = "$question" ] || fail "the report page does not end with the question"
scrolled=$((report_rows - 25))
# The loading screen: its prompt, two empty rows, then one row per value.
page_file "Input a name of receipt file -->? $work/receipts.txt" "$work/loading.txt"
loading_rows=$(wc -l <"$work/loading.txt")
head -n $((loading_rows - 25)) "$work/loading.txt" >"$work/loading_scrolled.txt"

# Answers N to whatever question stands in front of the cursor until the continue question.
answer_up_to_question() {
    local i screen line cx cy
    for ((i = 0; i < 3000; i++)); do
        screen=$(pane)
        read -r cx cy < <(tm display -p -t rb '#{cursor_x} #{cursor_y}')
        line=$(sed -n "$((cy + 1))p" <<<"$screen")
        [ "${line:0:cx}" = "$question" ] && return 0
        if [[ ${line:0:cx} =~ (key|No\)|N\.\.No)$ ]]; then
            type_text N
            keys Enter
            for ((j = 0; j < 200; j++)); do
                [ "$(pane)" != "$screen" ] && break
                sleep 0.01
            done
        else
            sleep 0.02
        fi
    done
    fail "the continue question never came"
}

# contains_block WHOLE BLOCK: whether the lines of BLOCK stand in WHOLE one after another.
contains_block() {
    awk 'NR == FNR { want[++n] = $0; next }
         { have[++m] = $0 }
         END { for (s = 0; s + n <= m; s++) { for (k = 1; k <= n && have[s + k] == want[k]; k++);
                                              if (k > n) exit 0 }
               exit 1 }' "$2" "$1"
}

for size in 25x80 40x120 24x80; do
    rows=${size%x*}
    columns=${size#*x}
    start_pane "$rows" "$columns"
    run_program
    wait_for_line "Input Minimum Goal Line (=ref)?"
    type_text "$goal"
    keys Enter
    wait_for_line "Input a name of receipt file -->?"
    type_text "$work/receipts.txt"
    keys Enter
    answer_up_to_question

    pane_and_history | sed 's/ *$//' | mask_times >"$work/history.txt"
    # The pane's rows below the screen are blank: the history and the pane end with its last row.
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$work/history.txt" >"$work/trimmed.txt"
    if [ "$rows" -ge 25 ]; then
        cp "$work/report.txt" "$work/expected.txt"
    else
        # The pane shows the screen from row 2 on; row 1 has not scrolled off yet.
        sed "$((scrolled + 1))d" "$work/report.txt" >"$work/expected.txt"
    fi
    tail -n "$(wc -l <"$work/expected.txt")" "$work/trimmed.txt" | cmp -s - "$work/expected.txt" ||
        fail "on $columns x $rows the pane and its history do not end with the report page: $(tail -n "$(wc -l <"$work/expected.txt")" "$work/trimmed.txt" | diff "$work/expected.txt" - | head -20)"
    contains_block "$work/history.txt" "$work/loading_scrolled.txt" ||
        fail "on $columns x $rows the loading list is not in the history in order"
    [ "$(grep -cFx "Follows are input receipts value" "$work/history.txt")" = 1 ] ||
        fail "on $columns x $rows the report's first row stands in the history more than once"
    type_text N
    keys Enter
    expect_status_and_cooked_terminal 0
done
echo "PASS"
