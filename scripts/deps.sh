#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Tubrix
# need, and only those that are missing: silent when everything is there.
# Works as root and through sudo. Packages named as arguments are installed
# too (scripts/deps-qgis.sh adds QGIS so).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev libfmt-dev libfast-float-dev
  qt6-base-dev qt6-qpa-plugins qt6-svg-dev poppler-utils fonts-dejavu-core
  libgdal-dev
  # The Python module, built for Debian's /usr/bin/python3, and its tests.
  python3-dev pybind11-dev python3-numpy python3-pandas python3-pytest python3-dask python3-distributed
  # The browser page (emscripten) and its tests under Node and Chromium.
  emscripten node-acorn nodejs chromium
  "$@"
)
# npm comes with a Node.js from NodeSource, whose nodejs package Debian's
# npm cannot be installed beside: Debian's only where there is none.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null; then
    as_root=(sudo)
  else
    echo "Tubrix needs these packages and root to install them: ${missing[*]}" >&2
    exit 1
  fi
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq >/dev/null
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
