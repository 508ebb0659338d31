#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a fixed time each, seeded with the read-only corpus
# of real session files and exports (read in place, never copied). New inputs found go to
# build/fuzz/corpus/<target>, crashes to build/fuzz/findings/<target>.
#   FUZZ_SECONDS   seconds per target (default 60)
#   FUZZ_CORPUS    the shared corpus folder (default ../shared/corpus beside the source tree)
set -euo pipefail
dir=${1:-build/fuzz}
seconds=${FUZZ_SECONDS:-60}
corpus=${FUZZ_CORPUS:-$(cd "$(dirname "$0")/.." && pwd)/../shared/corpus}
[ -d "$corpus" ] || { echo "run-fuzz: no corpus at $corpus" >&2; exit 1; }

status=0
for target in session_line_fuzz incremental_reader_fuzz claudeai_import_fuzz needle_scan_fuzz; do
  case $target in
    claudeai_import_fuzz) seeds=("$corpus/claude-ai") ;;
    *) seeds=("$corpus/claude-code") ;;
  esac
  work="$dir/corpus/$target"
  findings="$dir/findings/$target"
  mkdir -p "$work" "$findings"
  echo "== $target (${seconds}s)"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$dir/fuzz/$target" -max_total_time="$seconds" -max_len=262144 -timeout=30 -rss_limit_mb=3072 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$work" "${seeds[@]}" 2>"$dir/$target.log"; then
    status=1
    echo "   FOUND something: see $dir/$target.log and $findings/"
  fi
  grep -E "^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb|Done [0-9]+ runs)" "$dir/$target.log" || true
  tail -n 3 "$dir/$target.log"
done
exit $status
