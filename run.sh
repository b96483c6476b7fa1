#!/usr/bin/env bash
# Installs what is missing, builds Tubrix and starts its window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh

# A release build, as a packager makes it: a new compiler's new warning
# never stops it.
export TUBRIX_PRESET=release
scripts/build.sh tubrix tubrix-cli
build=$(scripts/build_dir.sh)

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat >&2 <<MSG
Tubrix is built, but this session has no display to open its window on.
- On a desktop, run ./run.sh from a terminal of that desktop, or start
    $build/src/ui/qt/tubrix
- Without one, the same calculations run from the command line, e.g.
    $build/src/cli/tubrix-cli calc --method 1 WN=1000 n=0.013 i=0.1 Q=1
  (with the xvfb package, xvfb-run -a $build/src/ui/qt/tubrix opens the window on a virtual display).
MSG
  exit 1
fi
exec "$build/src/ui/qt/tubrix" "$@"
