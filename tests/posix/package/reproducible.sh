#!/usr/bin/env bash
# The same source makes the same packages: `make windows package` in two
# copies of the tree, the second under a clock moved on by faketime, in
# another time zone and with another umask, gives the same .deb and the
# same Windows .zip, byte for byte.
#   reproducible.sh SOURCE_DIR [JOBS]
# Exit 77: not tested here, and why.
set -euo pipefail
src=$(realpath "${1:?the source tree}")
jobs=${2:-4}

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in faketime x86_64-w64-mingw32-g++-posix dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "there is no $tool here: not tested"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shift=$((123 * 86400 + 5 * 3600))
now=$(date +%s)
moved=$(faketime -f "+${shift}s" date +%s)
((moved - now >= shift)) || fail "faketime did not move the clock on: $now, then $moved under it"

# make_package NAME [WRAPPER...]: the packages of a copy of the tree (its
# build folders aside) in $work/NAME.
make_package() {
  local name=$1
  shift
  mkdir "$work/$name"
  tar -C "$src" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$work/$name" -xf -
  if ! env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL "$@" make -C "$work/$name" --no-print-directory JOBS="$jobs" \
      windows package >"$work/$name.log" 2>&1; then
    tail -n 30 "$work/$name.log" >&2
    fail "make windows package failed in the $name copy"
  fi
}
make_package first
(umask 027 && make_package shifted faketime -f "+${shift}s" env TZ=Pacific/Chatham)

version=$(sed -n 's/^project(quorrinth VERSION \([^ )]*\).*/\1/p' "$src/CMakeLists.txt")
arch=$(dpkg --print-architecture)
for file in "quorrinth_${version}_${arch}.deb" "quorrinth-${version}-windows-x86_64.zip"; do
  a=$work/first/build-run/$file b=$work/shifted/build-run/$file
  [[ -f $a && -f $b ]] || fail "make package made no $file"
  if ! cmp "$a" "$b"; then
    case $file in
      *.deb) diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b") >&2 || true ;;
      *.zip) diff <(unzip -lv "$a" | tail -n +2) <(unzip -lv "$b" | tail -n +2) >&2 || true ;;
    esac
    fail "$file differs between the two builds"
  fi
  echo "$file: the same $(stat -c %s "$a") bytes, $(sha256sum "$a" | cut -c1-16)..."
done
