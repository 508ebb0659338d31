#!/usr/bin/env bash
# Runs every benchmark program of a release build, one after another.
set -euo pipefail
dir=${1:-build/release}
shopt -s nullglob
found=0
for exe in "$dir"/bench/*_bench; do
  found=1
  echo "== $(basename "$exe")"
  "$exe" --benchmark_counters_tabular=true
done
[ $found -eq 1 ] || echo "no benchmarks built"
