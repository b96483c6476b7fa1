#!/usr/bin/env bash
# Installs, besides what scripts/deps.sh installs, Debian's QGIS (3.22 on
# Debian 12) and GDAL's Python bindings, which the QGIS plugin's test
# (CTest's qgis_plugin, skipped without them) runs with. Kept apart from
# scripts/deps.sh because QGIS brings about 200 more packages (some 450 MB
# to download) that nothing else needs: ./test.sh stays quick on a fresh
# machine, and runs the plugin's test wherever this has been run.
set -euo pipefail
exec "$(dirname "$0")/deps.sh" qgis python3-gdal
