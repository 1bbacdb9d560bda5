# The Windows build on the console under wine, in tmux: what scrolls off the screen goes into
# the console's own scrollback, the rows above its window, which wine's console hands on to the
# terminal's. The checks of tests/terminal/scrollback_test.sh: at the continue question of a
# dialogue of 150 receipts on panes of 80x25, 120x40 and 80x24, the pane and its history end
# with the report page of the plain transcript, the rows that scrolled off the screen first;
# the loading list's rows stand in the history in order.
# Usage: scrollback_test.sh WINDOWS_EXE WINE_RUNNER [LINUX_EXE]
source "$(dirname "$0")/../terminal/tmux_pane.sh"
wine_run=$2
# Wine takes a few seconds to start a program in a fresh pane.
patience=300

source "$(dirname "$0")/wine_console.sh"
plain_run() { "$wine_run" "$exe"; }
source "$(dirname "$0")/../terminal/scrollback_checks.sh"
