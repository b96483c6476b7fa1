#!/usr/bin/env bash
# Installs what is missing, builds Tubrix and starts its window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh

build=${TUBRIX_BUILD_DIR:-build}
if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build.configure.log" 2>&1; then
  cat "$build.configure.log" >&2
  exit 1
fi
cmake --build "$build" -j"$(nproc)" --target tubrix tubrix-cli >"$build.build.log" 2>&1 \
  || { tail -n 60 "$build.build.log" >&2; exit 1; }

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat >&2 <<MSG
Tubrix is built, but this session has no display to open its window on.
- On a desktop, run ./run.sh from a terminal of that desktop, or start
    $build/src/ui/qt/tubrix
- Without one, the same calculations run from the command line, e.g.
    $build/src/cli/tubrix-cli calc --method 1 WN=1000 n=0.013 i=0.1 Q=1
  (and xvfb-run -a $build/src/ui/qt/tubrix starts the window on a virtual display).
MSG
  exit 1
fi
exec "$build/src/ui/qt/tubrix" "$@"
