#!/usr/bin/env bash
# Builds the browser page with Debian's emscripten (the `wasm` preset) into
# a folder of static files, build-wasm/site (or $1): index.html, the styles,
# the page's scripts and tubrix.js, which holds the WebAssembly module
# itself. The folder works opened as file:// and from any static server:
#   scripts/build_web.sh && python3 -m http.server --bind 127.0.0.1 -d build-wasm/site 8000
# Quiet unless something fails, then it shows the log.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emcc runs its JavaScript tools under Node with Debian's acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build=build-wasm
site=${1:-$build/site}
logs=$build.log
if ! cmake --preset wasm >"$logs" 2>&1; then
  cat "$logs" >&2
  exit 1
fi
cmake --build "$build" -j"${TUBRIX_JOBS:-$(nproc)}" --target tubrix_module >>"$logs" 2>&1 \
  || { tail -n 60 "$logs" >&2; exit 1; }
mkdir -p "$site"
cp web/index.html web/style.css web/app.js web/worker.js "$site/"
# The module inside a function: the page calls it for the module's
# factory, and hands the same function's text to the batch's worker.
{
  echo "// Tubrix's engine and models as WebAssembly (built by scripts/build_web.sh)."
  echo "function tubrixBundle() {"
  cat "$build/src/web/tubrix.js"
  echo
  echo "return createTubrixModule;"
  echo "}"
} >"$site/tubrix.js"
