# Sourced by the Windows tests that run under a Japanese system locale: builds the two locales
# into a folder of the test's own (LOCPATH), as wine takes its code page from the C library's
# locale and finds no code page in a locale the system lacks. Under either, wine gives the
# program the Windows code page 932 (its ANSI and OEM code page), while the Unix side (file
# names, arguments, the terminal) stays UTF-8: wine knows no Shift_JIS there.
# Call make_japanese_locales FOLDER first; it sets japanese_locales.

japanese_locales="ja_JP.UTF-8 ja_JP.SJIS"

make_japanese_locales() {
    mkdir -p "$1"
    localedef -i ja_JP -f UTF-8 "$1/ja_JP.UTF-8" ||
        { echo "FAIL: cannot build the locale ja_JP.UTF-8 (is the locales package installed?)"; exit 1; }
    # Shift_JIS writes the yen sign where ASCII has the backslash; the C library warns that the
    # locale is therefore not ASCII, and builds it all the same.
    localedef -c --no-warnings=ascii -i ja_JP -f SHIFT_JIS "$1/ja_JP.SJIS" ||
        [ -d "$1/ja_JP.SJIS" ] ||
        { echo "FAIL: cannot build the locale ja_JP.SJIS"; exit 1; }
    export LOCPATH=$1
}

# Fails unless wine runs programs in code page 932 under the locale: cmd writes its output to a
# file in the OEM code page, so the echo of 金額 must come as its CP932 bytes.
expect_code_page_932() {
    local bytes
    bytes=$(LANG=$1 LC_ALL=$1 "$wine_run" cmd /c echo 金額 </dev/null | od -An -tx1 | tr -d ' \n')
    [ "$bytes" = 8be08a7a0d0a ] ||
        { echo "FAIL: wine does not run in code page 932 under $1 (cmd wrote $bytes)"; exit 1; }
}
