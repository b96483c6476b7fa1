#!/usr/bin/env bash
# The build folder of a preset ($TUBRIX_PRESET, default "dev"):
# $TUBRIX_BUILD_DIR when set, else build, build-sanitize, ... as the presets
# name them.
set -euo pipefail
preset=${TUBRIX_PRESET:-dev}
if [[ -n "${TUBRIX_BUILD_DIR:-}" ]]; then
  echo "$TUBRIX_BUILD_DIR"
elif [[ "$preset" == dev ]]; then
  echo build
else
  echo "build-$preset"
fi
