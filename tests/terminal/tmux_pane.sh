# Sourced by the terminal tests: a private tmux server with one pane running a plain shell, and
# helpers that type into the pane and wait for its text. Call start_pane ROWS first.
set -u

if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed; skipping"
    exit 77
fi

exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
socket="$work/tmux.0.socket"  # no server until start_pane
unset TMUX

tm() { tmux -S "$socket" "$@"; }
cleanup() {
    tm kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

# How long the waits below wait before they fail, in tenths of a second.
patience=100

# Starts the shell in a pane of the given rows (25 by default) and columns (80 by default), in
# place of the pane started before. Each pane gets a server of its own: a server whose last
# session is gone exits by itself, and a new session on its socket could reach it while it is
# on its way out ("server exited unexpectedly").
panes=0
start_pane() {
    tm kill-server >/dev/null 2>&1
    panes=$((panes + 1))
    socket="$work/tmux.$panes.socket"
    tm -f /dev/null new-session -d -x "${2:-80}" -y "${1:-25}" -s rb \
        "env -i PATH='$PATH' HOME='$work' HISTFILE=/dev/null TERM=screen PS1='$ ' bash --norc --noprofile -i"
    wait_for_line '$'
}

pane() { tm capture-pane -p -t rb; }
# The pane with all of its history above it.
pane_and_history() { tm capture-pane -p -S - -t rb; }
# The cursor as "row column visible" (row and column counted from 1; visible 1 or 0).
cursor() { tm display -p -t rb '#{e|+:#{cursor_y},1} #{e|+:#{cursor_x},1} #{cursor_flag}'; }

fail() {
    echo "FAIL: $*"
    echo "---- pane ----"
    pane 2>/dev/null
    echo "--------------"
    exit 1
}

# Types text literally; named keys (Enter, BSpace, C-u, ...) go through keys.
type_text() { tm send-keys -t rb -l "$1"; }
keys() { tm send-keys -t rb "$@"; }

# Waits until a whole line of the pane (trailing blanks dropped) equals the text.
wait_for_line() {
    local i
    for i in $(seq "$patience"); do
        pane | sed 's/ *$//' | grep -Fxq -- "$1" && return 0
        sleep 0.1
    done
    fail "no line '$1'"
}

# Waits until the pane holds the text anywhere.
wait_for_text() {
    local i
    for i in $(seq "$patience"); do
        pane | grep -Fq -- "$1" && return 0
        sleep 0.1
    done
    fail "no text '$1'"
}

# Waits until the pane no longer holds the text.
wait_for_gone() {
    local i
    for i in $(seq "$patience"); do
        pane | grep -Fq -- "$1" || return 0
        sleep 0.1
    done
    fail "text '$1' stays"
}

# Waits until the shell is back and shows its prompt at the cursor, so that what is typed next
# goes to the shell and not to a program that is still on its way out.
wait_for_shell() {
    local i row column
    for i in $(seq "$patience"); do
        if [ "$(tm display -p -t rb '#{pane_current_command}')" = bash ]; then
            read -r row column _ < <(cursor)
            [ "$column" = 3 ] && [ "$(pane | sed -n "${row}p" | sed 's/ *$//')" = '$' ] && return 0
        fi
        sleep 0.1
    done
    fail "the program does not end, or the shell shows no prompt"
}

# After the program has ended: checks its exit status and that the terminal is back in its
# usual mode (canonical input with echo), as the shell in the same pane sees it.
expect_status_and_cooked_terminal() {
    wait_for_shell
    type_text 'printf "RESULT:%s:%s\n" "$?" "$(stty -a | tr " ;" "\n\n" | grep -xE -- "-?(icanon|echo)" | tr "\n" " ")"'
    keys Enter
    wait_for_text "RESULT:"
    wait_for_line "RESULT:$1:icanon echo"
    [ "$(cursor | cut -d' ' -f3)" = 1 ] || fail "the cursor is hidden"
}

# Turns every time of day into "hh:mm:ss", so that screens of two runs can be compared.
mask_times() { sed 's/[0-9][0-9]:[0-9][0-9]:[0-9][0-9]/hh:mm:ss/g'; }

# Waits until the pane's rows, trailing blanks dropped and times masked, equal the lines of the
# file, cell by cell; the second argument names the screen in the failure.
wait_for_screen() {
    local i
    for i in $(seq "$patience"); do
        pane | sed 's/ *$//' | mask_times | cmp -s - "$1" && return 0
        sleep 0.1
    done
    echo "FAIL: the pane differs from the expected screen ($2); expected < > shown"
    pane | sed 's/ *$//' | mask_times | diff "$1" - | head -60
    exit 1
}

# Writes the plain transcript's last page that begins with the line given, as 25 rows (the
# rows below the last written one are blank; of a longer page, the last 25, as the screen
# scrolls).
screen_from_transcript() {
    awk -v first="$2" '
        $0 == "\f" { if (top == first) last = page; page = ""; top = ""; n = 0; next }
        { if (n++ == 0) top = $0; page = page $0 "\n" }
        END { if (top == first) last = page; printf "%s", last }' "$1" | tail -n 25 >"$3"
    [ -s "$3" ] || fail "no page '$2' in the transcript"
    while [ "$(wc -l <"$3")" -lt 25 ]; do echo >>"$3"; done
}

# Writes the report screen of the typical run (goal 100; receipts 30, 50, 70, 40; N to every
# question), taken from its plain transcript with the times masked, to $work/report.txt, and
# sets question_row to the row of the answered continue question.
typical_report() {
    printf '30,50,70,40\n' >"$work/receipts.txt"
    printf '100\n%s\n\nN\nN\nN\n' "$work/receipts.txt" | "$exe" >"$work/plain.txt" ||
        fail "the piped dialogue did not end with status 0"
    screen_from_transcript "$work/plain.txt" "Follows are input receipts value" "$work/page.txt"
    mask_times <"$work/page.txt" >"$work/report.txt"
    question_row=$(grep -nFx "Will you continue (Y..Yes/N..No)?N" "$work/report.txt" | cut -d: -f1)
    [ -n "$question_row" ] || fail "no continue question on the report page"
}

# A search that takes some seconds: 600 receipts of up to 5,000,000 yen from a fixed sequence,
# every tenth a refund, against a goal just above half the total (the del method, after which
# the continue question comes next). With refunds among the candidates the search sweeps the
# sums of every candidate, and the time grows with the count times the sum of the amounts;
# under the sanitizers (RB_SANITIZED set) the program runs many times slower, so half the
# receipts keep the search at some seconds there too. Writes the file and sets long_goal,
# long_count, long_total, long_header (the progress screen's row 2 while the search runs) and
# long_review_pages (the pages of 80 receipts before the review question, each ended by Enter).
write_long_search() {
    local count=600
    [ -n "${RB_SANITIZED:-}" ] && count=300
    local total=0 x=12345 amount k
    : >"$1"
    for ((k = 1; k <= count; k++)); do
        x=$(((x * 1103515245 + 12345) % 2147483648))
        amount=$((x % 5000000 + 1))
        ((k % 10 == 0)) && amount=$((-amount))
        echo "$amount" >>"$1"
        total=$((total + amount))
    done
    long_goal=$((total / 2 + 1))
    long_count=$count
    long_total=$total
    long_review_pages=$(((count - 1) / 80))
    long_header="Target = ${long_count} / Goal =  ${long_goal}yen (del method)"
}

run_program() {
    type_text "$exe"
    keys Enter
}

# Runs the program and types the dialogue up to the search: the goal, then the rest as
# file_to_search types it (the third argument: the review pages before the question).
dialogue_to_search() {
    run_program
    wait_for_line "Input Minimum Goal Line (=ref)?"
    type_text "$1"
    keys Enter
    file_to_search "$2" "${3:-0}"
}

# Types the dialogue from the file prompt up to the search: the file name, Enter on the
# loading screen and on each of the review's first pages of 80 receipts (as many as the second
# argument says, none without it), N to the review question and N to the first goal question.
file_to_search() {
    wait_for_line "Input a name of receipt file -->?"
    type_text "$1"
    keys Enter
    wait_for_line "Hit Enter key"
    keys Enter
    local page
    for ((page = 1; page <= ${2:-0}; page++)); do
        # The page is shown once its last receipt number is.
        wait_for_text "$((page * 80)) :"
        keys Enter
    done
    wait_for_text "Do you want to correct these?"
    type_text "N"
    keys Enter
    wait_for_line "Y..Yes / N..No"
    type_text "N"
    keys Enter
}
