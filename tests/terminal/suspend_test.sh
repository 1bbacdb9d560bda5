# Ctrl-Z gives the shell a terminal in its usual mode; fg brings the program back in raw mode
# with its screen redrawn, and it goes on where it stopped: at the goal prompt with the goal
# half typed, and in the middle of a long search, which then finishes, so that the dialogue
# ends normally.
source "$(dirname "$0")/tmux_pane.sh"

readonly mode_command='printf "MODE:%s\n" "$(stty -a | tr " ;" "\n\n" | grep -xE -- "-?(icanon|echo)" | tr "\n" " ")"'
readonly title="Calculating is in progress"
write_long_search "$work/long.txt"

# Stops the program, checks the shell's terminal mode, and brings the program back.
suspend_and_resume() {
    keys C-z
    wait_for_text "Stopped"
    keys C-l
    wait_for_gone "Stopped"
    type_text "$mode_command"
    keys Enter
    wait_for_line "MODE:icanon echo"
    type_text "fg"
    keys Enter
}

start_pane 25
run_program
wait_for_line "Input Minimum Goal Line (=ref)?"
type_text "${long_goal:0:2}"
wait_for_line "Input Minimum Goal Line (=ref)? ${long_goal:0:2}"
suspend_and_resume
wait_for_line "Input Minimum Goal Line (=ref)? ${long_goal:0:2}"
pane | grep -Fq "MODE:" && fail "the screen was not redrawn in full"
type_text "${long_goal:2}"
wait_for_line "Input Minimum Goal Line (=ref)? $long_goal"
keys Enter

file_to_search "$work/long.txt" "$long_review_pages"
wait_for_line "$title"
wait_for_line "$long_header"
suspend_and_resume
# The first start position lasts seconds: the redraw must not wait for the next one.
wait_for_gone "MODE:"
[ "$(pane | sed -n 1,3p | sed 's/ *$//' | tr '\n' '|')" = "$title|${long_header}||" ] ||
    fail "the progress screen was not drawn again at once"
patience=1200
wait_for_line "Will you continue (Y..Yes/N..No)?"
type_text "N"
keys Enter
expect_status_and_cooked_terminal 0
echo "PASS"
