# The Windows build on the console under wine, in an 80x25 tmux pane, under a Japanese locale
# (code page 932) made with UTF-8 and again with Shift_JIS: an error line that names a file in
# Japanese reaches the console as those characters (written as characters, not as bytes in the
# code page), and a file name in Hangul, which code page 932 cannot hold, typed at the
# dialogue's prompt opens the file.
# Usage: unicode_console_test.sh WINDOWS_EXE WINE_RUNNER [LINUX_EXE]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../terminal/tmux_pane.sh"
source "$here/japanese_locales.sh"
source "$here/wine_console.sh"
wine_run=$2
# Wine takes a few seconds to start a program in a fresh pane.
patience=300
make_japanese_locales "$work/locales"
cd "$work" || exit 1
printf '30,50,70\n' >영수증.txt

for locale in $japanese_locales; do
    expect_code_page_932 "$locale"
    # The names stand in a script, so that the shell in the pane reads only ASCII from the keys;
    # the locale is the program's alone, so that the shell says nothing about it.
    run="env LOCPATH='$LOCPATH' LANG=$locale LC_ALL=$locale '$wine_run' '$exe'"
    printf '%s --goal 100 存在しない.txt\n' "$run" >missing.sh
    printf '%s\n' "$run" >dialogue.sh

    start_pane 25 80
    type_text "cd '$work'; bash missing.sh"
    keys Enter
    wait_for_line "receipt-bundler: cannot open '存在しない.txt': No such file or directory"
    expect_status_and_cooked_terminal 5

    # As run_program does, on a cleared pane.
    type_text "clear; bash dialogue.sh"
    keys Enter
    wait_for_line "Input Minimum Goal Line (=ref)?"
    type_text "100"
    keys Enter
    wait_for_line "Input a name of receipt file -->?"
    type_text "영수증.txt"
    keys Enter
    wait_for_text "$(printf '%s 3' 'No. of data  =')"
    wait_for_line "Hit Enter key"
    keys Enter
    wait_for_text "Do you want to correct these?"
    type_text "N"
    keys Enter
    wait_for_line "Y..Yes / N..No"
    type_text "N"
    keys Enter
    wait_for_line "Will you continue (Y..Yes/N..No)?"
    type_text "N"
    keys Enter
    expect_status_and_cooked_terminal 0
    echo "$locale: PASS"
done
echo "PASS"
