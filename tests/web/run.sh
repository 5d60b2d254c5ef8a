#!/usr/bin/env bash
# The ctest case `web`: makes the web page of the tree (make web), then
# runs it in headless Chromium against the terminal build TERMINAL-BINARY.
# Skipped (77) when emscripten, Chromium or the Python modules are missing.
#     run.sh SOURCE-FOLDER TERMINAL-BINARY [web_test.py's own arguments]
set -euo pipefail
source_dir=$1 terminal=$2
shift 2

missing=()
for tool in emcmake npm zbarimg /usr/bin/chromium /usr/bin/chromedriver; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
/usr/bin/python3 -c 'import selenium, pyte' 2>/dev/null || missing+=("python3-selenium or python3-pyte")
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: the web page is not tested here, for want of: ${missing[*]} (tests/setup.sh installs them)"
  exit 77
fi

# A make of its own: not the jobs of a make that may have started ctest.
env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make -C "$source_dir" --no-print-directory web JOBS=4 WERROR=ON
# web_test.py, then the page's other cases, each file in turn.
status=0
for tests in "$source_dir/tests/web/web_test.py" "$source_dir/tests/web/page_test.py"; do
  /usr/bin/python3 "$tests" "$source_dir/build-web" "$terminal" "$@" || status=1
done
exit $status
