# The Windows build takes its arguments and file names in any script, whatever the system's
# code page, and names them as typed in what it writes. Under a Japanese locale (code page 932)
# made with UTF-8 and again with Shift_JIS, each command line of the table, and a dialogue piped
# in, must write what the Linux build writes, byte for byte: the files with names in Japanese,
# in Hangul (not in code page 932) and outside the basic plane are read, a column named in
# Japanese is found, and the error lines name the missing file or column in UTF-8.
# Usage: unicode_names_test.sh WINDOWS_EXE WINE_RUNNER LINUX_EXE
here=$(cd "$(dirname "$0")" && pwd)
source "$here/two_builds.sh"
source "$here/japanese_locales.sh"
make_japanese_locales "$work/locales"

printf '30,50,70,40\n' >領収書.txt
printf '100\n200\n50\n' >영수증.txt
printf '60 50\n' >'receipt-🧾.txt'
mkdir -p フォルダ
printf '60,50,20\n' >フォルダ/領収書.txt
printf '日付,店,金額\r\n2026-12-01,コンビニ,1200\r\n2026-12-02,書店,"1,800"\r\n2026-12-03,駅,450\r\n' >明細.csv

# name | status | arguments
cases=(
    "a Japanese file name|0|--goal 100 領収書.txt"
    "a Japanese folder and file name|0|--goal 100 フォルダ/領収書.txt"
    "a Hangul file name|0|--goal 150 --format json 영수증.txt"
    "a name outside the basic plane|0|--goal 100 --format csv receipt-🧾.txt"
    "a column named in Japanese|0|--goal 2000 --csv 金額 明細.csv"
    "a column named in Japanese, JSON|0|--goal 2000 --csv 金額 --format json 明細.csv"
    "a missing Japanese file named in the error|5|--goal 100 存在しない.txt"
    "a Japanese folder named in the error|5|--goal 100 フォルダ"
    "a Japanese column not in the header|4|--goal 100 --csv 税額 明細.csv"
    "a goal in Japanese named in the usage error|2|--goal 百 領収書.txt"
)

for locale in $japanese_locales; do
    export LANG=$locale LC_ALL=$locale
    expect_code_page_932 "$locale"
    for entry in "${cases[@]}"; do
        IFS='|' read -r name status arguments <<<"$entry"
        read -r -a args <<<"$arguments"
        "$linux_exe" "${args[@]}" </dev/null >linux.out 2>linux.err
        linux_status=$?
        "$wine_run" "$windows_exe" "${args[@]}" </dev/null >windows.out 2>windows.err
        windows_status=$?
        [ "$linux_status" = "$status" ] || fail "$locale, $name: status $linux_status on Linux, not $status"
        [ "$windows_status" = "$linux_status" ] ||
            fail "$locale, $name: status $windows_status on Windows, $linux_status on Linux"
        cmp -s windows.out linux.out ||
            fail "$locale, $name: standard output differs: $(diff windows.out linux.out | head -5)"
        cmp -s windows.err linux.err ||
            fail "$locale, $name: standard error differs: '$(cat windows.err)' / '$(cat linux.err)'"
        if [ "$status" = 0 ]; then
            [ -s windows.out ] || fail "$locale, $name: nothing on standard output"
        else
            [ -s windows.err ] || fail "$locale, $name: no error line"
        fi
    done

    # The dialogue reads a file named in Japanese at its prompt, and writes its transcript to a
    # file named in Japanese.
    mask() { LC_ALL=C sed -E 's/[0-9]{2}:[0-9]{2}:[0-9]{2}/hh:mm:ss/g' "$1"; }
    answers='100\n領収書.txt\n\nN\nN\nN\n'
    rm -f 記録-*.txt
    # shellcheck disable=SC2059
    printf "$answers" | "$linux_exe" --transcript 記録-linux.txt >linux.out 2>linux.err
    # shellcheck disable=SC2059
    printf "$answers" | "$wine_run" "$windows_exe" --transcript 記録-windows.txt >windows.out 2>windows.err ||
        fail "$locale, the dialogue: it did not end with status 0 ($(cat windows.err))"
    grep -q '^No. of data  = 4$' windows.out || fail "$locale, the dialogue: the file was not read"
    cmp -s <(mask windows.out) <(mask linux.out) || fail "$locale, the dialogue: the transcripts differ"
    [ -f 記録-windows.txt ] || fail "$locale, the dialogue: no transcript file named in Japanese"
    cmp -s <(mask 記録-windows.txt) <(mask windows.out) ||
        fail "$locale, the dialogue: the transcript file is not the output"
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS: ${#cases[@]} command lines and a dialogue in each of $japanese_locales"
