# The Windows build's plain transcript is the Linux build's, byte for byte: each dialogue of the
# table is piped into both, and standard output, standard error and the exit status must agree.
# The two runs differ only in the times of day of the searches, which are masked. No CR may
# reach either stream, and a Ctrl-Z byte, which ends a text stream on Windows, is read as a byte.
# Usage: plain_transcript_test.sh WINDOWS_EXE WINE_RUNNER LINUX_EXE
source "$(dirname "$0")/two_builds.sh"
# Compares two transcripts with every time of day masked.
same_transcript() {
    cmp -s <(LC_ALL=C sed -E 's/[0-9]{2}:[0-9]{2}:[0-9]{2}/hh:mm:ss/g' "$1") \
        <(LC_ALL=C sed -E 's/[0-9]{2}:[0-9]{2}:[0-9]{2}/hh:mm:ss/g' "$2")
}

printf '30,50,70,40\n' >typical.txt
printf '30\r\n120\r\n50\r\n200\r\n70\r\n' >crlf.txt
printf '100\x1a,200\n300\n' >ctrl-z.txt
printf '\x1a\x1a\x1a' >only-ctrl-z.txt
seq 1 1002 >too-many.txt
for i in $(seq 1 24); do echo $((i * 37 % 500 + 100)); done >review.txt

# name | receipt file | the answers, as printf gives them
cases=(
    "typical run|typical.txt|100\ntypical.txt\n\nN\nN\nN\n"
    "answers with CR LF|typical.txt|100\r\ntypical.txt\r\n\r\nN\r\nN\r\nN\r\n"
    "a file with CR LF, goal raised|crlf.txt|100\ncrlf.txt\n\nN\nY\n3\nN\n"
    "a Ctrl-Z byte in the receipt file|ctrl-z.txt|250\nctrl-z.txt\n\nN\nN\nN\n"
    "a file of Ctrl-Z bytes only|only-ctrl-z.txt|10\nonly-ctrl-z.txt\n\nN\nN\nN\n"
    "a Ctrl-Z answer asks again|typical.txt|\x1a\n100\ntypical.txt\n\nN\nN\nN\n"
    "corrections on the review screen|review.txt|1000\nreview.txt\n\nY\n1\n999\nY\n2\n3\n50\nY\n3\n1\nN\nN\nN\n"
    "amounts typed as CONS:, then the input ends|-|90\nCONS:\n10,20\n30 40\n"
    "a second goal|typical.txt|100\ntypical.txt\n\nN\nN\nY\n60\ntypical.txt\n\nN\nN\nN\n"
    "more than 1001 values|too-many.txt|10\ntoo-many.txt\n\n"
    "the input ends early|typical.txt|100\ntypical.txt\n"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r name _ answers <<<"$entry"
    # shellcheck disable=SC2059
    printf "$answers" >answers.bin
    "$linux_exe" <answers.bin >linux.out 2>linux.err
    linux_status=$?
    "$wine_run" "$windows_exe" <answers.bin >windows.out 2>windows.err
    windows_status=$?
    [ "$windows_status" = "$linux_status" ] ||
        fail "$name: status $windows_status on Windows, $linux_status on Linux"
    same_transcript windows.out linux.out ||
        fail "$name: the transcripts differ: $(diff <(cat -A windows.out) <(cat -A linux.out) | head -5)"
    if grep -q $'\r' windows.out windows.err; then fail "$name: a CR from the Windows build"; fi
    [ -s windows.out ] || fail "$name: an empty transcript"
    cmp -s windows.err linux.err ||
        fail "$name: standard error differs: $(cat -A windows.err) / $(cat -A linux.err)"
done

# The Ctrl-Z byte neither ends the file nor the count: three values, the first read as 100.
printf '250\nctrl-z.txt\n\nN\nN\nN\n' | "$wine_run" "$windows_exe" >ctrl-z.out 2>/dev/null
grep -q '^No. of data  = 3$' ctrl-z.out || fail "the file with a Ctrl-Z byte does not hold 3 values"
grep -q '^  1 :       100$' ctrl-z.out || fail "the first value of the file with a Ctrl-Z byte"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: ${#cases[@]} dialogues give the same bytes"
