#!/usr/bin/env bash
# Configures and builds Tubrix in the build folder ($TUBRIX_BUILD_DIR, default
# "build"); the arguments are the targets to build (all when none). Quiet
# unless something fails, then it shows the log.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TUBRIX_BUILD_DIR:-build}
if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build.configure.log" 2>&1; then
  cat "$build.configure.log" >&2
  exit 1
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}" >"$build.build.log" 2>&1 \
  || { tail -n 60 "$build.build.log" >&2; exit 1; }
