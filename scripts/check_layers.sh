#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own:
# every include points down (or sideways, within a floor). The floors, from
# the bottom:
#   text, engine, units, sheet, {files, reports, batch, network}, {drawing, gis},
#   {print, ui}, {ui/qt, cli, python, web}
# The toolkit-free window model (ui) sits beside print; only ui/qt paints.
# The Python module is a front end beside cli that links no toolkit and no
# GDAL: it includes neither ui, print, gis nor cli (whose library links Qt
# for --pdf). The browser page (web) is a front end over the window's
# model, as ui/qt is, without its toolkit or the printed pages.
set -euo pipefail
cd "$(dirname "$0")/.."

floor() {
  case "$1" in
    text) echo 0 ;;
    engine) echo 1 ;;
    reference) echo 1 ;;
    units) echo 2 ;;
    sheet) echo 3 ;;
    files | reports | batch | network) echo 4 ;;
    drawing | gis) echo 5 ;;
    print | ui) echo 6 ;;
    ui/qt | cli | python | web) echo 7 ;;
    *) echo "" ;;
  esac
}

# The layer of a path under src/: its folder, ui/qt apart from ui.
layer() {
  local path=${1#src/}
  case "$path" in
    ui/qt/*) echo ui/qt ;;
    */*) echo "${path%%/*}" ;;
    *) echo "" ;;
  esac
}

bad=0
while IFS= read -r file; do
  from=$(layer "$file")
  from_floor=$(floor "$from")
  [[ -n "$from_floor" ]] || continue
  while IFS= read -r header; do
    to=$(layer "src/$header")
    to_floor=$(floor "$to")
    [[ -n "$to_floor" ]] || continue
    if (( to_floor > from_floor )) || { [[ "$to" == ui/qt && "$from" != ui/qt ]]; } ||
       { [[ "$from" == cli && "$to" == ui* ]]; } || { [[ "$from" == ui && "$to" == print ]]; } ||
       { [[ "$from" == python && ( "$to" == ui* || "$to" == print || "$to" == gis || "$to" == cli ) ]]; } ||
       { [[ "$to" == python && "$from" != python ]]; } ||
       { [[ "$from" == web && ( "$to" == print || "$to" == cli || "$to" == gis ) ]]; }; then
      echo "$file includes $header: $to is above $from" >&2
      bad=1
    fi
  done < <(sed -n 's/^#include "\([a-z_]*\/[^"]*\)".*/\1/p' "$file")
done < <(git ls-files -co --exclude-standard 'src/*.cpp' 'src/*.h')
exit $bad
