# The Windows build under wine, in a tmux pane: a bundling from the command line that runs for
# a second or more shows one progress line on standard error while standard error is the
# console, and leaves the line blank when it is done; with standard error in a pipe, which the
# C runtime would also call a terminal, no progress is written at all. Both runs write the
# Linux build's bundles.
# Usage: progress_line_test.sh WINDOWS_EXE WINE_RUNNER LINUX_EXE
source "$(dirname "$0")/../terminal/tmux_pane.sh"
wine_run=$2
linux_exe=${3:-}
[ -x "$linux_exe" ] || { echo "FAIL: no Linux build given to compare with ('$linux_exe')"; exit 1; }

# The long search of the dialogue tests: over a second of searching.
write_long_search "$work/long.txt"
goal=$long_goal
"$linux_exe" --goal $goal "$work/long.txt" >"$work/linux.txt" || fail "the Linux build failed"

cd "$work" || exit 1
start_pane
type_text "'$wine_run' '$exe' --goal $goal long.txt >shown.txt; echo \"STATUS:\$?\""
keys Enter
# Wine takes a few seconds to start a program in a fresh pane.
patience=300
wait_for_text "receipt-bundler: search 1 (del), ${long_count} receipts"
[ "$(pane | grep -c 'receipt-bundler: search')" = 1 ] || fail "the progress is not one line"
wait_for_text "STATUS:"
wait_for_line "STATUS:0"
pane | grep -Fq "receipt-bundler: search" && fail "the progress line is still shown"
cmp -s shown.txt linux.txt || fail "the bundles differ from the Linux build's"

keys C-l
wait_for_gone "STATUS:0"
type_text "'$wine_run' '$exe' --goal $goal long.txt 2>&1 >piped.txt | cat >err.txt; echo \"DONE:\$?\""
keys Enter
wait_for_text "DONE:"
wait_for_line "DONE:0"
[ -s err.txt ] && fail "progress written to a pipe: $(cat -v err.txt)"
cmp -s piped.txt linux.txt || fail "the bundles differ with standard error in a pipe"
echo "PASS"
