#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a while.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     default: 60 s, all six
# Each target starts from its seed corpus in fuzz/corpus/TARGET; what it
# finds on the way is kept in build-fuzz/corpus/TARGET, and a crash is
# written as build-fuzz/crash-* with the input that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(fuzz_calculation_file fuzz_number_text fuzz_methods fuzz_csv_reader fuzz_criteria_file
                                 fuzz_network_input)

scripts/deps.sh
cmake --preset fuzz >build-fuzz.configure.log 2>&1 || { cat build-fuzz.configure.log >&2; exit 1; }
cmake --build --preset fuzz >build-fuzz.build.log 2>&1 || { tail -n 60 build-fuzz.build.log >&2; exit 1; }

for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  echo "== $t: $seconds s"
  build-fuzz/fuzz/$t -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/ "$corpus" "fuzz/corpus/$t" 2>&1 | grep -E '^(#[0-9]+ +DONE|Done|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY|INFO: seed corpus)' || true
  [[ ${PIPESTATUS[0]} -eq 0 ]] || { echo "$t found a fault: see build-fuzz/crash-*" >&2; exit 1; }
done
