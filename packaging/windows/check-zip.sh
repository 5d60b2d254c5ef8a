#!/usr/bin/env bash
# The Windows archive holds the program and its README and nothing else,
# and the README has CR LF line ends throughout.
set -euo pipefail
zip=${1:?archive}
files=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
if [[ $files != "README.txt quorrinth.exe " ]]; then
  echo "$zip holds: $files(it should hold README.txt and quorrinth.exe)" >&2
  exit 1
fi
if unzip -p "$zip" README.txt | grep -q -v $'\r$'; then
  echo "$zip: README.txt has a line without CR LF" >&2
  exit 1
fi
echo "$zip: quorrinth.exe and README.txt"
