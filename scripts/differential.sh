#!/usr/bin/env bash
# Compares the fast search with the skip-flag enumeration on many more random lists than the
# normal test run does (half of them with refunds and zeros, both methods): states, chosen sum
# and the progress screen must be identical.
#
#   scripts/differential.sh [ROUNDS] [SEED] [build-dir]    default 1000000 rounds, seed 1
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-1000000}
seed=${2:-1}
build=${3:-$repo/build}
cmake -S "$repo" -B "$build" -DRB_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target receipt_tests >/dev/null
RB_DIFFERENTIAL_ROUNDS=$rounds RB_DIFFERENTIAL_SEED=$seed \
    "$build/tests/receipt_tests" --gtest_filter='FastSearch.RandomInstancesMatchTheEnumeration'
