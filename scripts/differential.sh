#!/usr/bin/env bash
# Checks the searches on many more random lists than the normal test run does, both methods:
# on the half without refunds the fast search against the skip-flag enumeration (states, chosen
# sum and the progress screen must be identical), on the half with refunds and zeros the least
# total against every subset of the candidates (states, chosen sum, the one record and the
# start position shown).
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
