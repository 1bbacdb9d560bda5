# Sourced by the shell tests of the executable, with its path as the first argument: sets
# executable to its absolute path, enters a working folder of the test's own (removed at the
# end), and defines fail, which counts a failure in failures and goes on.
executable="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
