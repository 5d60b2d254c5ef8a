#!/usr/bin/env bash
# The Debian package that `make package` made, and what `make install` lays
# out.
#   deb-test.sh check DEB        lintian finds no error or warning; the
#                                package depends on the C library alone and
#                                holds exactly the program and its documents
#   deb-test.sh layout BUILD     `cmake --install BUILD` into an empty prefix
#                                lays out the program and its documents as
#                                the package does
#   deb-test.sh install DEB RUN  installs it with dpkg (as root), runs RUN
#                                (the installed program on a pseudo-terminal)
#                                and finds its manual page, then purges it
#                                and looks for anything it left behind
# Exit 77: not tested here, and why.
set -euo pipefail
cmd=${1:?check, layout or install}

fail() { echo "FAIL: $*" >&2; exit 1; }

# The files under the prefix, wherever it is installed.
installed="games/quorrinth
share/doc/quorrinth/changelog.gz
share/doc/quorrinth/copyright
share/man/man6/quorrinth.6.gz"

check() {
  lintian --fail-on error,warning "$deb" || fail "lintian has findings"
  local depends recommends files
  depends=$(dpkg-deb -f "$deb" Depends)
  [[ $depends =~ ^libc6\ \(\>=\ [0-9.]+\)$ ]] || fail "Depends: $depends (the C library alone was expected)"
  recommends=$(dpkg-deb -f "$deb" Recommends)
  [[ $recommends == cups-client ]] || fail "Recommends: $recommends"
  files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort)
  [[ $files == $(printf '%s\n' "$installed" | sed 's|^|./usr/|' | LC_ALL=C sort) ]] ||
    fail "the package holds:"$'\n'"$files"
  echo "lintian is clean; Depends: $depends; Recommends: $recommends"
}

install() {
  local run=${1:?the test of the installed program} state
  if state=$(dpkg-query -W -f='${db:Status-Abbrev}' quorrinth 2>/dev/null) && [[ $state != un* ]]; then
    echo "a quorrinth package is already on this machine (dpkg state '${state% }'): it is left alone," \
         "and this package is not installed"
    exit 77
  fi
  if [[ $(id -u) -ne 0 ]]; then
    echo "installing a package needs root: not tested"
    exit 77
  fi

  # Every path of the package that the machine does not have yet; after the
  # purge none of them may be left.
  local -a added=() left=()
  local path
  while IFS= read -r path; do
    path=${path#.}
    path=${path%/}
    [[ -n $path && ! -e $path && ! -L $path ]] && added+=("$path")
  done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t)

  trap 'dpkg --purge quorrinth >/dev/null 2>&1 || true' EXIT
  # A machine set to leave out manual pages and documents (a slim image)
  # still gets this package's own, which the checks below look for.
  dpkg --path-include='/usr/share/man/man6/quorrinth.6.gz' --path-include='/usr/share/doc/quorrinth/*' -i "$deb"
  "$run"
  local page
  page=$(man -w 6 quorrinth) || fail "man -w 6 quorrinth finds no page"
  [[ $page == /usr/share/man/man6/quorrinth.6.gz ]] || fail "man -w 6 quorrinth: $page"
  dpkg --purge quorrinth
  trap - EXIT

  for path in "${added[@]}"; do
    [[ -e $path || -L $path ]] && left+=("$path")
  done
  ((${#left[@]} == 0)) || fail "left behind by dpkg --purge: ${left[*]}"
  if state=$(dpkg-query -W -f='${db:Status-Abbrev}' quorrinth 2>/dev/null) && [[ $state != un* ]]; then
    fail "dpkg still knows the package after the purge: '$state'"
  fi
  echo "installed, run from the PATH, manual page found, purged without a trace (${#added[@]} paths)"
}

layout() {
  local build=${1:?the build folder} files
  prefix=$(mktemp -d)  # global: the trap reads it after the function returns
  trap 'rm -rf "$prefix"' EXIT
  cmake --install "$build" --prefix "$prefix" >/dev/null
  files=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
  [[ $files == "$installed" ]] || fail "cmake --install lays out:"$'\n'"$files"
  echo "cmake --install lays out: ${files//$'\n'/ }"
}

case $cmd in
  check) deb=${2:?the package}; check ;;
  layout) layout "${2:?the build folder}" ;;
  install) deb=${2:?the package}; install "${3:-}" ;;
  *) fail "unknown command $cmd" ;;
esac
