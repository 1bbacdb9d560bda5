#!/usr/bin/env bash
# Compares `--strategy most-bundles` with the MIP peer (build/bench/mip_peer, which hands its
# integer program to COIN-OR CBC) on the lists of bin_covering_bench's families, the same seeds.
# Prints per family: the lists, how often the peer did better, equal or worse, both mean counts
# and bounds, the shares proven and the times; then every list where the peer did better.
# CBC is needed only here: nothing of the build or the tests runs it.
#
# Usage: scripts/mip_compare.sh [--family S] [--lists N] [--unproven M] [--seconds S] [--lp-seconds S]
#                                [--jobs J] [--build DIR]
#   --family S   the families whose name contains S (default: those of 1001 receipts)
#   --lists N    the first N lists of each family (default 10)
#   --unproven M also those of the first M lists that the plan leaves unproven
#   --seconds S  the peer's time limit for CBC per list (default 60)
#   --lp-seconds S  its limit for the column generation, and again for the rounding (default 60)
#   --jobs J     lists run side by side (default 4)
#   --build DIR  the build holding receipt-bundler and bench/mip_peer (default build)
set -euo pipefail

family="1001 "
lists=10
unproven=0
seconds=60
lp_seconds=60
jobs=4
build=build
cbc=${CBC:-cbc}

usage() {
    echo "usage: $0 [--family S] [--lists N] [--unproven M] [--seconds S] [--lp-seconds S] [--jobs J] [--build DIR]" >&2
    exit 64
}

while [ $# -gt 0 ]; do
    case "$1" in
        --family) [ $# -ge 2 ] || usage; family=$2; shift 2 ;;
        --lists) [ $# -ge 2 ] || usage; lists=$2; shift 2 ;;
        --unproven) [ $# -ge 2 ] || usage; unproven=$2; shift 2 ;;
        --seconds) [ $# -ge 2 ] || usage; seconds=$2; shift 2 ;;
        --lp-seconds) [ $# -ge 2 ] || usage; lp_seconds=$2; shift 2 ;;
        --jobs) [ $# -ge 2 ] || usage; jobs=$2; shift 2 ;;
        --build) [ $# -ge 2 ] || usage; build=$2; shift 2 ;;
        *) usage ;;
    esac
done

bundler="$build/receipt-bundler"
peer="$build/bench/mip_peer"
for program in "$bundler" "$peer"; do
    if [ ! -x "$program" ]; then
        echo "$0: $program is missing: run make test (or make bench) first" >&2
        exit 66
    fi
done
if ! command -v "$cbc" >/dev/null; then
    echo "$0: CBC ($cbc) is not installed: apt-get install coinor-cbc" >&2
    exit 69
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# Runs both on list K of family F and prints one line (none when only an unproven plan is
# wanted and the plan is proven):
# F K plan-count plan-bound plan-proven plan-seconds peer-count peer-bound peer-proven peer-seconds
compare_list() {
    local f=$1 k=$2 goal=$3 only_unproven=$4
    local list="$work/list-$f-$k.txt" plan="$work/plan-$f-$k.json"
    "$peer" list "$f" "$k" >"$list"
    local start end
    start=$(date +%s.%N)
    "$bundler" --goal "$goal" --strategy most-bundles --format json "$list" >"$plan"
    end=$(date +%s.%N)
    local count bound proven
    count=$(grep -c '"excess"' "$plan" || true)
    bound=$(sed -n 's/^  "upper_bound": \([0-9]*\).*/\1/p' "$plan")
    proven=$(sed -n 's/^  "proven_optimal": \([a-z]*\).*/\1/p' "$plan")
    if [ "$only_unproven" = yes ] && [ "$proven" = true ]; then return 0; fi
    local line
    line=$("$peer" solve "$goal" "$list" --seconds "$seconds" --lp-seconds "$lp_seconds" --cbc "$cbc")
    field() { sed -n "s/.*\"$1\": \"\{0,1\}\([^,\"}]*\).*/\1/p" <<<"$line"; }
    echo "$f $k $count $bound $proven $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }') $(field count) $(field bound)" \
         "$(field proven) $(field seconds) $(field solver)"
}
export -f compare_list
export work peer bundler seconds lp_seconds cbc

names="$work/names.txt"
"$peer" families | awk -F'\t' -v want="$family" 'index($5, want) > 0' >"$names"
if [ ! -s "$names" ]; then
    echo "$0: no family's name contains '$family'" >&2
    exit 64
fi
while IFS=$'\t' read -r f goal _ _ _; do
    for ((k = 0; k < lists; ++k)); do echo "$f $k $goal no"; done
    for ((k = lists; k < unproven; ++k)); do echo "$f $k $goal yes"; done
done <"$names" | xargs -P "$jobs" -L 1 bash -c 'compare_list "$@"' _ | sort -n -k1,1 -k2,2 >"$work/results.txt"

echo "plan = receipt-bundler --strategy most-bundles; peer = mip_peer with CBC given $seconds s"
echo "(its LP and its rounding $lp_seconds s each);"
echo "the first $lists lists per family and those of the first $unproven left unproven, $jobs side by side;"
echo "better/equal/worse: the peer's count beside the plan's"
echo
echo "| receipts | lists | peer better | equal | worse | plan | bound | proven | peer | peer bound | peer proven | plan median | plan worst | peer median | peer worst |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
while IFS=$'\t' read -r f _ _ _ name; do
    awk -v f="$f" -v name="$name" '
        function median(v, n,   i, j, t) {
            for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return v[int(n / 2) + 1]
        }
        $1 == f {
            ++n; count += $3; bound += $4; proven += ($5 == "true"); pt[n] = $6
            peer += $7; peerBound += $8; peerProven += ($9 == "true"); qt[n] = $10
            if ($7 > $3) ++better; else if ($7 == $3) ++equal; else ++worse
            if ($6 > pworst) pworst = $6; if ($10 > qworst) qworst = $10
        }
        END {
            if (n == 0) exit
            printf "| %s | %d | %d | %d | %d | %.2f | %.2f | %.0f%% | %.2f | %.2f | %.0f%% | %.2f s | %.2f s | %.2f s | %.2f s |\n",
                name, n, better, equal, worse, count / n, bound / n, 100 * proven / n,
                peer / n, peerBound / n, 100 * peerProven / n, median(pt, n), pworst, median(qt, n), qworst
        }' "$work/results.txt"
done <"$names"
echo
better=$(awk '$7 > $3' "$work/results.txt")
if [ -z "$better" ]; then
    echo "The peer did better on no list."
else
    echo "Lists where the peer did better (family, list index, plan count, peer count, peer bound):"
    while read -r f k count _ _ _ peerCount peerBound _; do
        echo "  $(awk -F'\t' -v f="$f" '$1 == f { print $5 }' "$names"), list $k: $count against $peerCount (bound $peerBound)"
    done <<<"$better"
fi
# A count above the other's bound means a fault in one of the two.
awk '$3 > $8 || $7 > $4 { print "FAULT: family " $1 " list " $2 ": plan " $3 " bound " $4 ", peer " $7 " bound " $8; bad = 1 }
     $11 ~ /invalid|failed|no-solution/ { print "family " $1 " list " $2 ": the solver said " $11 }
     END { exit bad }' "$work/results.txt" >&2
