# Sourced by the tests that run the Windows build beside the Linux one, from their arguments
# WINDOWS_EXE WINE_RUNNER LINUX_EXE: the three paths, a working folder of the test's own (the
# current folder, removed at the end), and fail, which counts a failure and goes on.
set -u
windows_exe=$1
wine_run=$2
linux_exe=${3:-}
[ -x "$linux_exe" ] || { echo "FAIL: no Linux build given to compare with ('$linux_exe')"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
