#!/usr/bin/env bash
# Installs the Debian packages that a step needs, when they are missing:
#   tests/setup.sh build   the compiler, CMake and Ninja (make run)
#   tests/setup.sh [test]  those and all that the test suite needs (make test)
# With everything in place it installs nothing and asks nothing. It installs
# as root, or through sudo; with neither, it prints the apt-get command to
# run as root and fails.
set -euo pipefail
build_packages=(g++ cmake ninja-build)
test_packages=(clang clang-format clang-tidy libclang-rt-14-dev
               googletest libgtest-dev libvterm-dev faketime
               cups cups-client cups-ipp-utils cups-filters ghostscript poppler-utils fonts-dejavu-core strace
               dpkg-dev lintian man-db unzip unicode-data python3-pefile
               emscripten chromium chromium-driver python3-selenium python3-pyte
               firefox-esr nodejs webkit2gtk-driver wpewebkit-driver cog
               g++-mingw-w64-x86-64-posix wine wine64 xvfb)
# What they take on a Debian 12 that has only its base system and make
# (apt-get's own figures; apt prints the exact ones as it starts).
case "${1:-test}" in
  build)
    packages=("${build_packages[@]}")
    step="make run"
    size="about 90 MB to download, 350 MB on disk"
    ;;
  test)
    packages=("${build_packages[@]}" "${test_packages[@]}")
    step="make test"
    size="about 730 MB to download, 3.7 GB on disk"
    ;;
  *)
    echo "usage: tests/setup.sh [build|test]" >&2
    exit 2
    ;;
esac

if ! command -v dpkg-query >/dev/null; then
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
