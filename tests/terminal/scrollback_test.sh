# What scrolls off the screen goes into the terminal's own scrollback. A dialogue of 150
# receipts, whose loading list and report run far past row 25, on panes of 80x25, 120x40 and
# 80x24, is answered N up to its continue question. The pane and its history then end with the
# report page of the plain transcript of the same dialogue: the rows that scrolled off the
# screen, the bundle's among them, oldest first, and then the screen as shown (on 80x24 the 24
# rows that hold the cursor). The loading list's rows that scrolled off stand in the history in
# order, each once; and the screen stays the transcript's, cell for cell.
source "$(dirname "$0")/tmux_pane.sh"
plain_run() { "$exe"; }
source "$(dirname "$0")/scrollback_checks.sh"
