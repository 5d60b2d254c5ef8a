#!/usr/bin/env bash
# The ctest case `web_link`: the page's scripts that touch no DOM under
# Node's test runner, with the page's libraries from npm (web/package.json),
# installed first where they are missing or older than the lockfile.
# Skipped (77) where Node.js or npm is missing.
#     node_test.sh SOURCE-FOLDER
set -euo pipefail
source_dir=$1
for tool in node npm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: the page's scripts are not tested here, for want of $tool"
    exit 77
  fi
done
web=$source_dir/web
if [ ! "$web/node_modules/.package-lock.json" -nt "$web/package-lock.json" ]; then
  (cd "$web" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
exec node --test "$source_dir/tests/web/"
