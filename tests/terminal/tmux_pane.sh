# Sourced by the terminal tests: a private tmux server with one pane running a plain shell, and
# helpers that type into the pane and wait for its text. Call start_pane ROWS first.
set -u

if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed; skipping"
    exit 77
fi

exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
socket="$work/tmux.socket"
unset TMUX

tm() { tmux -S "$socket" "$@"; }
cleanup() {
    tm kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

# Starts the shell in a pane of 80 columns and the given rows (25 by default).
start_pane() {
    tm -f /dev/null new-session -d -x 80 -y "${1:-25}" -s rb \
        "env -i PATH='$PATH' HOME='$work' HISTFILE=/dev/null TERM=screen PS1='$ ' bash --norc --noprofile -i"
    wait_for_line '$'
}

pane() { tm capture-pane -p -t rb; }

fail() {
    echo "FAIL: $*"
    echo "---- pane ----"
    pane
    echo "--------------"
    exit 1
}

# Types text literally; named keys (Enter, BSpace, C-u, ...) go through keys.
type_text() { tm send-keys -t rb -l "$1"; }
keys() { tm send-keys -t rb "$@"; }

# Waits until a whole line of the pane (trailing blanks dropped) equals the text.
wait_for_line() {
    local i
    for i in $(seq 100); do
        pane | sed 's/ *$//' | grep -Fxq -- "$1" && return 0
        sleep 0.1
    done
    fail "no line '$1'"
}

# Waits until the pane holds the text anywhere.
wait_for_text() {
    local i
    for i in $(seq 100); do
        pane | grep -Fq -- "$1" && return 0
        sleep 0.1
    done
    fail "no text '$1'"
}

# Waits until the pane no longer holds the text.
wait_for_gone() {
    local i
    for i in $(seq 100); do
        pane | grep -Fq -- "$1" || return 0
        sleep 0.1
    done
    fail "text '$1' stays"
}

# After the program has ended: checks its exit status and that the terminal is back in its
# usual mode (canonical input with echo), as the shell in the same pane sees it.
expect_status_and_cooked_terminal() {
    type_text 'printf "RESULT:%s:%s\n" "$?" "$(stty -a | tr " ;" "\n\n" | grep -xE -- "-?(icanon|echo)" | tr "\n" " ")"'
    keys Enter
    wait_for_text "RESULT:"
    wait_for_line "RESULT:$1:icanon echo"
}

run_program() {
    type_text "$exe"
    keys Enter
}
