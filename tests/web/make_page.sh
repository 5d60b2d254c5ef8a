#!/usr/bin/env bash
# The ctest case web_page: makes the page of the tree once (make web) for
# the web_ENGINE cases, which serve the folder it writes, build-web/.
# Skipped (77) when emscripten or npm, which brings the page's libraries,
# is missing.
#     make_page.sh SOURCE-FOLDER
set -euo pipefail
source_dir=$1
missing=()
command -v emcmake >/dev/null 2>&1 || missing+=(emscripten)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if ((${#missing[@]})); then
  echo "SKIPPED: the page is not made here, for want of: ${missing[*]} (tests/setup.sh installs them)"
  exit 77
fi
# A make of its own: not the jobs of a make that may have started ctest.
exec env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make -C "$source_dir" --no-print-directory web JOBS=4 WERROR=ON
