#!/usr/bin/env bash
# The Debian package that `make package` made, and what `make install` lays
# out.
#   deb-test.sh check DEB        lintian reports nothing, pedantic and
#                                informational tags included; the package
#                                depends on the C library and the shared C++
#                                runtime alone, holds exactly the program
#                                and its documents, and the program carries
#                                Debian's hardening (readelf), and the
#                                release build beside DEB (the folder that
#                                made it) shows the hardening that bookworm's
#                                hardening-check cannot see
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
  local said
  # (As root it also warns on stderr that it runs as root.)
  said=$(lintian -I --pedantic --fail-on error,warning,info,pedantic "$deb") && [[ -z $said ]] ||
    fail "lintian -I --pedantic reports:"$'\n'"$said"
  local depends recommends suggests files names
  # What dpkg-shlibdeps finds the program linked with, each with its least
  # version: the C library and the C++ runtime (with the GCC runtime under
  # it), shared as in Debian's other C++ programs.
  depends=$(dpkg-deb -f "$deb" Depends)
  names=$(sed 's/, /\n/g' <<<"$depends" | sed -n 's/^\([a-z0-9.+-]*\) (>= [0-9][^)]*)$/\1/p' | LC_ALL=C sort | xargs)
  [[ $names == "libc6 libgcc-s1 libstdc++6" ]] ||
    fail "Depends: $depends (libc6, libgcc-s1 and libstdc++6, each with a version, were expected)"
  hardening
  later_hardening "$(dirname "$deb")"
  # lp, and what draws a PDF: Pango and cairo, and the monospace font;
  # a CJK font for names that need one.
  recommends=$(dpkg-deb -f "$deb" Recommends)
  [[ $recommends == "cups-client, libpangocairo-1.0-0, fonts-dejavu-core" ]] || fail "Recommends: $recommends"
  suggests=$(dpkg-deb -f "$deb" Suggests)
  [[ $suggests == fonts-noto-cjk ]] || fail "Suggests: $suggests"
  files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort)
  [[ $files == $(printf '%s\n' "$installed" | sed 's|^|./usr/|' | LC_ALL=C sort) ]] ||
    fail "the package holds:"$'\n'"$files"
  echo "lintian -I --pedantic reports nothing; Depends: $depends; Recommends: $recommends; Suggests: $suggests"
}

# The program as the package holds it, built with dpkg-buildflags'
# hardening: the stack protector and fortified C library calls among what
# it calls of the C library, bound at start with its relocations made
# read-only; the C++ runtime not linked in.
hardening() {
  local program calls
  program=$(mktemp)
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/games/quorrinth >"$program"
  calls=$(readelf --dyn-syms --wide "$program" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }' | LC_ALL=C sort)
  grep -qx '__stack_chk_fail' <<<"$calls" || fail "the program has no stack protector (no __stack_chk_fail)"
  local fortified
  fortified=$(grep -E '^__[a-z0-9_]+_chk$' <<<"$calls" | grep -vx '__stack_chk_fail' | xargs)
  [[ -n $fortified ]] || fail "the program calls no fortified C library function (__*_chk)"
  readelf --program-headers --wide "$program" | grep -q GNU_RELRO || fail "no read-only relocations (relro)"
  readelf --dynamic --wide "$program" | grep -q 'FLAGS.*BIND_NOW' || fail "not bound at start (now)"
  readelf --dynamic --wide "$program" | grep -q 'NEEDED.*\[libstdc++\.so\.6\]' ||
    fail "the program needs no shared C++ runtime (libstdc++.so.6): it is linked in"
  rm -f "$program"
  echo "hardened: __stack_chk_fail, $fortified; relro, bind now; the C++ runtime shared"
}

# What later Debian releases add to the hardening, which bookworm's
# hardening-check reports neither of: the stack probed as it grows
# (-fstack-clash-protection) and indirect branch targets marked
# (-fcf-protection). Both are in every compile of the release build that
# made the package, and every function of the program's own that another
# may call begins with the marker, endbr64 (its unstripped program, the
# one the package's is stripped from, as their build IDs show).
later_hardening() {
  local build=$1 program=$1/quorrinth packaged commands flag
  packaged=$(mktemp)
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/games/quorrinth >"$packaged"
  [[ $(build_id "$program") == "$(build_id "$packaged")" ]] ||
    fail "$program is not the program of the package (build IDs $(build_id "$program"), $(build_id "$packaged"))"
  rm -f "$packaged"
  commands=$(grep -F '"command":' "$build/compile_commands.json") ||
    fail "no compile commands in $build/compile_commands.json"
  for flag in -fstack-clash-protection -fcf-protection; do
    grep -v -e " $flag " <<<"$commands" | grep -q . && fail "a compile of the release build without $flag"
  done
  local entries functions marked
  # The first instruction at each function's address, and the addresses
  # of the program's own global functions.
  entries=$(objdump -d --no-show-raw-insn "$program" |
    awk '/^[0-9a-f]+ <[^>]*>:$/ { at = $1; getline; sub(/^[ \t]*[0-9a-f]+:[ \t]*/, ""); print at, $1 }' |
    LC_ALL=C sort -u)
  functions=$(nm --defined-only -C "$program" | awk '$2 == "T" && ($3 ~ /^quorrinth::/ || $3 == "main") { print $1 }' |
    LC_ALL=C sort -u)
  marked=$(LC_ALL=C join <(echo "$functions") <(echo "$entries") | awk '$2 == "endbr64"' | wc -l)
  local count
  count=$(wc -l <<<"$functions")
  [[ -n $functions ]] && ((marked == count)) ||
    fail "$((count - marked)) of the program's $count global functions do not begin with endbr64"
  echo "later hardening: every compile with -fstack-clash-protection and -fcf-protection;" \
       "the program's $count global functions begin with endbr64"
}

build_id() {
  readelf --notes --wide "$1" | sed -n 's/^ *Build ID: //p'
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
