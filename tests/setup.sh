#!/usr/bin/env bash
# Installs what the test suite needs, when it is missing (Debian).
set -euo pipefail
packages=(cmake ninja-build g++ clang clang-format clang-tidy libclang-rt-14-dev
          googletest libgtest-dev libvterm-dev faketime
          cups cups-client cups-ipp-utils cups-filters ghostscript poppler-utils fonts-dejavu-core strace
          dpkg-dev lintian man-db unzip python3-pefile
          emscripten chromium chromium-driver python3-selenium python3-pyte
          g++-mingw-w64-x86-64-posix wine wine64 xvfb)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
