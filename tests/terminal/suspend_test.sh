# Ctrl-Z gives the shell a terminal in its usual mode; fg brings the program back in raw mode
# with its screen redrawn, and typing goes on where it stopped.
source "$(dirname "$0")/tmux_pane.sh"

start_pane 25
run_program
wait_for_line "Input Minimum Goal Line (=ref)?"
type_text "12"
wait_for_line "Input Minimum Goal Line (=ref)? 12"
keys C-z
wait_for_text "Stopped"
keys C-l
type_text 'printf "MODE:%s\n" "$(stty -a | tr " ;" "\n\n" | grep -xE -- "-?(icanon|echo)" | tr "\n" " ")"'
keys Enter
wait_for_line "MODE:icanon echo"

type_text "fg"
keys Enter
wait_for_line "Input Minimum Goal Line (=ref)? 12"
pane | grep -Fq "MODE:" && fail "the screen was not redrawn in full"
type_text "3"
wait_for_line "Input Minimum Goal Line (=ref)? 123"
keys C-c
expect_status_and_cooked_terminal 130
echo "PASS"
