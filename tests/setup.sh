#!/usr/bin/env bash
# Installs the Debian packages that a step needs, when they are missing:
#   tests/setup.sh build   the compiler, CMake and Ninja (make run)
#   tests/setup.sh [test]  those and all that the test suite needs (make test)
# With everything in place it installs nothing and asks nothing. It installs
# as root, or through sudo; with neither, it prints the apt-get command to
# run as root and fails. Where there is no dpkg-query, the build step goes
# on when a compiler, CMake and Ninja are there, and says what it needs.
set -euo pipefail
build_packages=(g++ cmake ninja-build)
test_packages=(clang clang-format clang-tidy libclang-rt-14-dev libc++-dev libc++abi-dev lld
               googletest libgtest-dev libvterm-dev faketime
               cups cups-client cups-ipp-utils cups-filters ghostscript poppler-utils fonts-dejavu-core strace
               libpangocairo-1.0-0 fonts-noto-cjk
               dpkg-dev lintian man-db unzip unicode-data python3-pefile
               emscripten chromium chromium-driver python3-selenium python3-pyte zbar-tools
               firefox-esr nodejs webkit2gtk-driver wpewebkit-driver cog
               g++-mingw-w64-x86-64-posix wine wine64 xvfb)
# What they take on a Debian 12 that has only its base system and make
# (apt-get's own figures; apt prints the exact ones as it starts).
kind=${1:-test}
case $kind in
  build)
    packages=("${build_packages[@]}")
    step="make run"
    size="about 90 MB to download, 350 MB on disk"
    ;;
  test)
    packages=("${build_packages[@]}" "${test_packages[@]}")
    step="make test"
    size="about 970 MB to download, 4.6 GB on disk"
    ;;
  *)
    echo "usage: tests/setup.sh [build|test]" >&2
    exit 2
    ;;
esac

# Elsewhere (macOS, FreeBSD, another Linux) the build's own commands are
# looked for by name: the build needs no more, the tests need Debian's.
if ! command -v dpkg-query >/dev/null; then
  if [[ $kind == build ]]; then
    compiler= cxx=${CXX:-}
    for c in "${cxx%% *}" c++ g++ clang++; do
      [[ -n $c ]] && command -v "$c" >/dev/null && { compiler=$c; break; }
    done
    absent=()
    [[ -n $compiler ]] || absent+=("a C++ compiler (c++, g++ or clang++)")
    command -v cmake >/dev/null || absent+=(cmake)
    command -v ninja >/dev/null || absent+=(ninja)
    if ((${#absent[@]} == 0)); then
      echo "$step needs a C++20 compiler, CMake 3.21 or later and Ninja; this is no Debian system, and $compiler," \
           "cmake and ninja are here"
      exit 0
    fi
    printf -v list '%s, ' "${absent[@]}"
    echo "$step needs a C++20 compiler, CMake 3.21 or later and Ninja; this is no Debian system, and these are" \
         "missing: ${list%, }" >&2
    echo "tests/setup.sh: install them with this system's own tools; nothing was installed" >&2
    exit 1
  fi
  echo "$step needs these Debian packages, and this is no Debian system: ${packages[*]}" >&2
  echo "tests/setup.sh: install what they hold with this system's own tools; nothing was installed" >&2
  exit 1
fi
# npm for the page's tests in Firefox: Debian's, unless the nodejs that
# is installed brings its own.
if [[ $step == "make test" ]] && ! dpkg-query -W -f='${Provides}' nodejs 2>/dev/null | grep -qw npm; then
  packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
((${#missing[@]})) || exit 0

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "$step needs ${#missing[@]} Debian packages that are not installed: ${missing[*]}" >&2
  echo "Run as root (su -), then $step again:" >&2
  echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
  echo "tests/setup.sh: cannot install them: not root, and there is no sudo; nothing was installed" >&2
  exit 1
fi
echo "$step installs ${#missing[@]} Debian packages (on a fresh Debian 12, $size): ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
