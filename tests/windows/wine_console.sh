# Sourced by the Windows tests in tmux, after tmux_pane.sh, with wine_run set. Wine's console
# on a terminal knows nothing of what stood on the terminal before it started and takes it for
# blank, so run_program clears the pane before it starts the program.

run_program() {
    type_text "clear; '$wine_run' '$exe'"
    keys Enter
}
