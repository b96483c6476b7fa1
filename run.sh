#!/usr/bin/env bash
# Installs what is missing, builds Tubrix and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh

build=${TUBRIX_BUILD_DIR:-build}
if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build.configure.log" 2>&1; then
  cat "$build.configure.log" >&2
  exit 1
fi
cmake --build "$build" -j"$(nproc)" --target tubrix-cli >"$build.build.log" 2>&1 || { tail -n 60 "$build.build.log" >&2; exit 1; }

echo "Tubrix, method 1: a 1000 mm ovoid, n = 0.013, slope 0.1 %, discharge 1 m³/s"
echo "(\"$build/src/cli/tubrix-cli\" --help tells how to run any calculation)"
echo
exec "$build/src/cli/tubrix-cli" calc --method 1 WN=1000 n=0.013 i=0.1 Q=1 "$@"
