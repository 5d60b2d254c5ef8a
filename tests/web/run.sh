#!/usr/bin/env bash
# The ctest case web_ENGINE: the page (made by the case web_page, make web)
# in one browser engine, against the terminal build TERMINAL-BINARY.
# Skipped (77), with what is missing, when the engine, its driver or the
# page's tools are not here. Firefox's driver, puppeteer-core, comes from
# npm as package-lock.json pins it, installed here when it is missing.
#     run.sh chromium|firefox|webkitgtk|wpe SOURCE-FOLDER TERMINAL-BINARY [web_test.py's own arguments]
set -euo pipefail
engine=$1 source_dir=$2 terminal=$3
shift 3
here=$source_dir/tests/web

skip() {
  echo "SKIPPED: the page is not tested in $engine here, for want of: $* (tests/setup.sh installs them)"
  exit 77
}
missing=()
command -v emcmake >/dev/null 2>&1 || missing+=(emscripten)
/usr/bin/python3 -c 'import selenium, pyte' 2>/dev/null || missing+=("python3-selenium or python3-pyte")
[[ -f $source_dir/build-web/index.html ]] || missing+=("the page (make web)")
((${#missing[@]} == 0)) || skip "${missing[@]}"

if [[ $engine == firefox && ! -d $here/node_modules/puppeteer-core ]] && command -v npm >/dev/null 2>&1; then
  # Its own browser it would download is not wanted: Debian's is used.
  (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) ||
    skip "puppeteer-core (npm ci in tests/web failed)"
fi
# What the engine's adapter finds missing, one a line.
mapfile -t missing < <(/usr/bin/python3 -c '
import sys
sys.path.insert(0, sys.argv[1])
from engines import ENGINES
print("\n".join(ENGINES[sys.argv[2]].missing()))' "$here" "$engine" | grep .) || true
((${#missing[@]} == 0)) || skip "${missing[@]}"

test=(/usr/bin/python3 "$here/web_test.py" "$engine" "$source_dir/build-web" "$terminal" "$@")
if [[ $engine == webkitgtk ]]; then
  # A screen of its own, large enough for any window the cases open.
  exec xvfb-run --auto-servernum --server-args="-screen 0 2560x1600x24 -nolisten tcp" "${test[@]}"
fi
exec "${test[@]}"
