#!/usr/bin/env bash
# The Windows archive unpacks into one folder, quorrinth-VERSION, which
# holds the program, its README, its licence and the third-party notices,
# and nothing else; the texts have CR LF line ends throughout; the program
# is stripped, at most 500 KB, and carries its version resource, its
# manifest and its icon (check-exe.py); the README says which Windows it
# needs and how to go on past SmartScreen's warning.
#   check-zip.sh [ZIP [VERSION]]
# VERSION is the project's (CMakeLists.txt) unless given, and ZIP the
# archive that `make package` writes into the project's build-run/.
set -euo pipefail
project=$(cd "$(dirname "$0")/../.." && pwd)
version=${2:-$(sed -n 's/^project(quorrinth VERSION \([^ )]*\).*/\1/p' "$project/CMakeLists.txt")}
zip=${1:-$project/build-run/quorrinth-$version-windows-x86_64.zip}
if [[ ! -f $zip ]]; then
  echo "$zip: no such archive (make package writes it, where there is a Windows build)" >&2
  exit 1
fi
folder=quorrinth-$version
want="$folder/ $folder/LICENSE.txt $folder/README.txt $folder/THIRD-PARTY.txt $folder/quorrinth.exe "
files=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
if [[ $files != "$want" ]]; then
  echo "$zip holds: $files(it should hold $want)" >&2
  exit 1
fi
for text in LICENSE.txt README.txt THIRD-PARTY.txt; do
  if unzip -p "$zip" "$folder/$text" | grep -q -v $'\r$'; then
    echo "$zip: $text has a line without CR LF" >&2
    exit 1
  fi
done
if ! unzip -p "$zip" "$folder/README.txt" | grep -q "version $version"$'\r$'; then
  echo "$zip: README.txt does not name version $version" >&2
  exit 1
fi
for said in "Windows 10" "Windows 11" "SmartScreen" "Run anyway"; do
  if ! unzip -p "$zip" "$folder/README.txt" | grep -q "$said"; then
    echo "$zip: README.txt does not say \"$said\"" >&2
    exit 1
  fi
done
if ! unzip -p "$zip" "$folder/LICENSE.txt" | grep -q "^MIT License"; then
  echo "$zip: LICENSE.txt is not the MIT licence" >&2
  exit 1
fi
for notice in "MinGW-w64 runtime" "winpthreads" "GCC RUNTIME LIBRARY EXCEPTION"; do
  if ! unzip -p "$zip" "$folder/THIRD-PARTY.txt" | grep -q "$notice"; then
    echo "$zip: THIRD-PARTY.txt has no notice for $notice" >&2
    exit 1
  fi
done
exe_dir=$(mktemp -d)
trap 'rm -rf "$exe_dir"' EXIT
unzip -q "$zip" "$folder/quorrinth.exe" -d "$exe_dir"
/usr/bin/python3 "$(dirname "$0")/check-exe.py" "$exe_dir/$folder/quorrinth.exe" "$version" --stripped --max-bytes $((500 * 1024))
echo "$zip: $want"
