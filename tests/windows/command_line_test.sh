# The command line of the Windows build writes what the Linux build writes, byte for byte: for
# each run of the table, standard output, standard error and the exit status of the two builds
# must agree, and the status must be the one the table expects. The receipts come from a file,
# from standard input redirected from a file, or from a pipe; no CR may reach either stream,
# and a Ctrl-Z byte in a file is read as a byte. With --transcript, the file written by the
# dialogue is compared too.
# Usage: command_line_test.sh WINDOWS_EXE WINE_RUNNER LINUX_EXE
source "$(dirname "$0")/two_builds.sh"

printf '30,50,70,40\n' >typical.txt
printf '100\x1a,200\n300\n' >ctrl-z.txt
seq 1 1002 >too-many.txt
for i in $(seq 1 40); do echo $((i * 7919 % 3000 + 100)); done >forty.txt
printf '\xEF\xBB\xBFdate,shop,amount\r\n2026-12-01,"Shop, Inc.",1200\r\n2026-12-02,Corner,"1,800"\r\n2026-12-03,Kiosk,\xC2\xA5450\r\n2026-12-04,"Ca\x1a",800\xE5\x86\x86\r\n\r\n2026-12-05,Corner,-300\r\n' >export.csv
printf 'date,shop,amount\n2026-12-01,"Shop, Inc.",1200\n2026-12-02,Corner,abc\n' >typo.csv
mkdir -p folder

# name | status | standard input (from:FILE redirected, pipe:FILE piped, empty: none) | arguments
cases=(
    "text from a file|0||--goal 100 typical.txt"
    "JSON from a file|0||--goal 100 --format json typical.txt"
    "CSV from a file|0||--goal 100 --format csv typical.txt"
    "text, goal raised, receipts over the goal joined|0||--goal 1000 --multiple --join-over-goal forty.txt"
    "JSON of many bundles|0||--goal 2500 --format json forty.txt"
    "CSV of many bundles, goal raised|0||--goal 2500 --multiple --format csv forty.txt"
    "no file reads redirected standard input|0|from:typical.txt|--goal 100"
    "dash reads a pipe|0|pipe:typical.txt|--goal 100 --format json -"
    "a Ctrl-Z byte in the file is a byte, so 100^Z is no amount|4||--goal 250 ctrl-z.txt"
    "a Ctrl-Z byte on standard input is a byte|4|pipe:ctrl-z.txt|--goal 250 --format csv -"
    "a spreadsheet export with CR LF and a mark|0||--goal 2000 --csv amount --format json export.csv"
    "a spreadsheet export piped, column by number|0|pipe:export.csv|--goal 2000 --csv 3 -"
    "the help|0||--help"
    "the version|0||--version"
    "an unknown option|2||--frobnicate typical.txt"
    "a goal below 1|2||--goal 0 typical.txt"
    "a goal that is not a number|2||--goal ten typical.txt"
    "more than 1001 receipts|4||--goal 10 too-many.txt"
    "more than 1001 receipts piped|4|pipe:too-many.txt|--goal 10"
    "a field that is not an amount|4||--goal 100 --csv amount typo.csv"
    "a missing file|5||--goal 100 missing.txt"
    "a directory|5||--goal 100 folder"
)

# Runs one build with the case's standard input; the rest of the arguments are the command.
run_build() {
    local input=$1
    shift
    case $input in
        from:*) "$@" <"${input#from:}" ;;
        pipe:*) cat "${input#pipe:}" | "$@" ;;
        *) "$@" </dev/null ;;
    esac
}

for entry in "${cases[@]}"; do
    IFS='|' read -r name status input arguments <<<"$entry"
    read -r -a args <<<"$arguments"
    run_build "$input" "$linux_exe" "${args[@]}" >linux.out 2>linux.err
    linux_status=$?
    run_build "$input" "$wine_run" "$windows_exe" "${args[@]}" >windows.out 2>windows.err
    windows_status=$?
    [ "$linux_status" = "$status" ] || fail "$name: status $linux_status on Linux, not $status"
    [ "$windows_status" = "$linux_status" ] ||
        fail "$name: status $windows_status on Windows, $linux_status on Linux"
    cmp -s windows.out linux.out ||
        fail "$name: standard output differs: $(diff <(cat -A windows.out) <(cat -A linux.out) | head -5)"
    cmp -s windows.err linux.err ||
        fail "$name: standard error differs: $(cat -A windows.err) / $(cat -A linux.err)"
    if grep -q $'\r' windows.out windows.err; then fail "$name: a CR from the Windows build"; fi
    if [ "$status" = 0 ]; then
        [ -s windows.out ] || fail "$name: nothing on standard output"
    else
        [ -s windows.out ] && fail "$name: standard output is not empty after an error"
        [ -s windows.err ] || fail "$name: no error line"
    fi
done

# The transcript file of a dialogue is the plain transcript, LF only, with the times masked.
mask() { LC_ALL=C sed -E 's/[0-9]{2}:[0-9]{2}:[0-9]{2}/hh:mm:ss/g' "$1"; }
answers='100\ntypical.txt\n\nN\nN\nN\n'
# shellcheck disable=SC2059
printf "$answers" | "$linux_exe" --transcript linux.txt >linux.out 2>/dev/null
# shellcheck disable=SC2059
printf "$answers" | "$wine_run" "$windows_exe" --transcript windows.txt >windows.out 2>/dev/null ||
    fail "--transcript: the dialogue did not end with status 0"
cmp -s <(mask windows.txt) <(mask linux.txt) || fail "--transcript: the files differ"
cmp -s <(mask windows.txt) <(mask windows.out) || fail "--transcript: the file is not the output"
if grep -q $'\r' windows.txt; then fail "--transcript: a CR in the file"; fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS: ${#cases[@]} command lines and a transcript file give the same bytes"
