# Sourced by the tests that replay the examples of README.md and of the user guide, with the
# executable's path as the first argument: all of setup.sh, in the C locale, with root the
# repository's folder, docs the two documents, a shell function receipt-bundler that runs the
# executable, and the functions below.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
docs=("$root/README.md" "$root/doc/guide.md")
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh" "$1"
for doc in "${docs[@]}"; do
    [ -f "$doc" ] || { echo "missing document: $doc" >&2; exit 1; }
done
export LC_ALL=C

receipt-bundler() { "$executable" "$@"; }

# Prints the lines of the fenced blocks between <!-- REGION:begin --> and <!-- REGION:end -->,
# without the fences or the text between the blocks; with PAGE_END, each block is followed by
# that line. Ends the test unless the two documents hold exactly one such region, every block
# closed.
# Usage: readme_blocks REGION [PAGE_END]
readme_blocks() {
    local region=$1 page_end=${2-}
    awk -v begin="<!-- $region:begin -->" -v end="<!-- $region:end -->" -v page_end="$page_end" '
        $0 == begin { region++; inside = 1; next }
        $0 == end   { inside = 0; next }
        !inside     { next }
        /^```/      { if (block && page_end != "") print page_end; block = !block; next }
        block       { print }
        END         { if (region != 1 || block) exit 1 }
    ' "${docs[@]}" || {
        echo "README.md and doc/guide.md need exactly one $region region, with every block closed" >&2
        exit 1
    }
}

# Runs CHECK COMMAND EXPECTED_FILE for each "$ command" line of BLOCKS_FILE, EXPECTED_FILE
# holding the lines below it up to the next command or the end; the commands, in order, are
# left in readme_commands.
# Usage: replay_commands BLOCKS_FILE CHECK
replay_commands() {
    local blocks=$1 check=$2 command="" line
    readme_commands=()
    : >expected.txt
    while IFS= read -r line; do
        if [[ "$line" == '$ '* ]]; then
            [ -z "$command" ] || "$check" "$command" expected.txt
            command=${line#\$ }
            readme_commands+=("$command")
            : >expected.txt
        else
            printf '%s\n' "$line" >>expected.txt
        fi
    done <"$blocks"
    [ -z "$command" ] || "$check" "$command" expected.txt
}

# Runs COMMAND with no standard input, standard output in out.txt and standard error in
# err.txt, and leaves its exit status in command_status.
run_command() {
    command_status=0
    eval "$1" >out.txt 2>err.txt </dev/null || command_status=$?
}

# Counts a failure unless ACTUAL_FILE equals EXPECTED_FILE, the lines the documents show for
# COMMAND; the difference goes to standard error.
# Usage: compare_with_readme COMMAND EXPECTED_FILE ACTUAL_FILE
compare_with_readme() {
    if ! diff -u --label "documented: \$ $1" --label "real run" "$2" "$3" >&2; then
        fail "'$1' differs from the documents (diff above)"
    fi
}

# Counts a failure unless the last run_command of COMMAND ended with status 0 and wrote nothing
# on standard error.
expect_clean_run() {
    [ "$command_status" -eq 0 ] || fail "'$1' ended with status $command_status"
    [ ! -s err.txt ] || fail "'$1' wrote on standard error: $(cat err.txt)"
}
