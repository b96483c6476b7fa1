#!/usr/bin/env bash
# Configures and builds Tubrix with a CMake preset ($TUBRIX_PRESET, default
# "dev": tests, benchmarks, warnings as errors) in the preset's folder, or in
# $TUBRIX_BUILD_DIR when set; the arguments are the targets to build (all
# when none). Quiet unless something fails, then it shows the log. Prints
# nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${TUBRIX_PRESET:-dev}
build=$(scripts/build_dir.sh)
logs=$build.log
if ! cmake --preset "$preset" -B "$build" >"$logs" 2>&1; then
  cat "$logs" >&2
  exit 1
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}" >>"$logs" 2>&1 \
  || { tail -n 60 "$logs" >&2; exit 1; }
