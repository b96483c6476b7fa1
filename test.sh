#!/usr/bin/env bash
# Installs what is missing, builds Tubrix with its tests and runs them all.
# The window's tests draw offscreen, so no display is needed.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${TUBRIX_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
