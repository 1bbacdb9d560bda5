#!/usr/bin/env bash
# Builds the libFuzzer targets (clang++, AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each of them on its seed corpus.
#
#   scripts/fuzz.sh smoke [build-dir]           a fixed number of runs per target (FUZZ_RUNS
#                                               sets one number for all)
#   scripts/fuzz.sh long [SECONDS [build-dir]]  SECONDS of fuzzing per target (default
#                                               FUZZ_SECONDS, else 300: five minutes each)
#
# The seeds of each target are in fuzz/corpus/<target>, beside the targets, and are only read.
# The build directory defaults to build-fuzz in the repository; new inputs that a target finds
# go to <build-dir>/corpus/<target>. A crash, leak or broken invariant stops the script with
# status 1 and leaves the input in <build-dir>/findings/<target>/. FUZZ_TARGETS narrows the run
# to some of the targets.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-smoke}
case "$mode" in
  smoke)
    build=${2:-$repo/build-fuzz}
    limit=()
    ;;
  long)
    seconds=${2:-${FUZZ_SECONDS:-300}}
    [[ $seconds =~ ^[1-9][0-9]*$ ]] || {
      echo "scripts/fuzz.sh: SECONDS must be a whole number of 1 or more, not '$seconds'" >&2
      exit 2
    }
    build=${3:-$repo/build-fuzz}
    limit=(-max_total_time="$seconds")
    ;;
  *)
    echo "usage: scripts/fuzz.sh smoke [build-dir] | long [SECONDS [build-dir]]" >&2
    exit 2
    ;;
esac
mkdir -p "$build"
build=$(cd "$build" && pwd)

cmake -S "$repo" -B "$build" -DRB_FUZZ=ON -DRB_TESTS=OFF -DRB_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
targets=${FUZZ_TARGETS:-"tokens loader keys print_using dialogue csv command_line planner"}
for target in $targets; do
  cmake --build "$build" -j"${JOBS:-$(nproc)}" --target "${target}_fuzz" >/dev/null
done

# Inputs longer than a line of the program or a small file find nothing more, and cost time.
declare -A maxLength=([tokens]=2048 [loader]=4096 [keys]=1024 [print_using]=512 [dialogue]=4096
                      [csv]=4096 [command_line]=512 [planner]=1024)
# A key stream draws a frame per key, which makes the key target the slowest per run.
declare -A smokeRuns=([tokens]=20000 [loader]=10000 [keys]=3000 [print_using]=20000 [dialogue]=10000
                      [csv]=20000 [command_line]=20000 [planner]=3000)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for target in $targets; do
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  mkdir -p "$corpus" "$findings"
  log=$build/findings/$target.log
  started=$(date +%s)
  runLimit=("${limit[@]}")
  [[ $mode == smoke ]] && runLimit=(-runs="${FUZZ_RUNS:-${smokeRuns[$target]}}")
  if "$build/fuzz/${target}_fuzz" "${runLimit[@]}" -max_len="${maxLength[$target]}" -timeout=30 \
      -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" "$repo/fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: ${runs:-?} runs in $(($(date +%s) - started)) s, no finding"
  else
    echo "$target: FINDING after $(($(date +%s) - started)) s; log $log, input in $findings/" >&2
    grep -m1 -E "ERROR|invariant broken|runtime error" "$log" >&2 || true
    status=1
  fi
done
exit $status
