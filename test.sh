#!/usr/bin/env bash
# Installs what is missing, builds Tubrix with its tests and runs them all.
# The window's tests draw offscreen, so no display is needed.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh

build=${TUBRIX_BUILD_DIR:-build}
if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build.configure.log" 2>&1; then
  cat "$build.configure.log" >&2
  exit 1
fi
cmake --build "$build" -j"$(nproc)" >"$build.build.log" 2>&1 || { tail -n 60 "$build.build.log" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
