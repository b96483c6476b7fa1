#!/usr/bin/env bash
# Installs what is missing, builds Tubrix with its tests and runs them all:
# once in the developer build (warnings as errors), once built with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer, then checks the
# sources' layout. The window's tests draw offscreen, so no display is needed.
# With emscripten, Node and Chromium at hand, the browser page is built too
# and its tests run with the developer build's.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
export QT_QPA_PLATFORM=offscreen

scripts/build.sh
if command -v emcc >/dev/null && command -v node >/dev/null; then
  scripts/build_web.sh
  if [[ -x /usr/bin/chromium ]] && command -v npm >/dev/null; then
    # playwright-core at the version the lock file holds; never a browser of its own.
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
  fi
fi
ctest --test-dir "$(scripts/build_dir.sh)" --output-on-failure -j"$(nproc)"

echo "Under AddressSanitizer and UndefinedBehaviorSanitizer:"
export TUBRIX_PRESET=sanitize
unset TUBRIX_BUILD_DIR
scripts/build.sh
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
  ctest --test-dir "$(scripts/build_dir.sh)" --output-on-failure -j"$(nproc)"

scripts/check_format.sh
scripts/check_layers.sh
