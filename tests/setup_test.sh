#!/usr/bin/env bash
# tests/setup.sh on a machine that has everything, and on one where the
# build's packages are missing (a dpkg database without g++ and
# ninja-build): as root, through sudo, and as a user with neither; then
# with no dpkg-query, as on a Unix system that is not Debian. apt-get
# and sudo are stand-ins that write down how they were called, so that
# nothing is installed for real.
#   tests/setup_test.sh SETUP_SCRIPT
set -uo pipefail
setup=$(realpath "$1")
if [[ $(id -u) -ne 0 ]] || ! command -v setpriv >/dev/null; then
  echo "skipped: needs root and setpriv to run as another user"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$setup" "$work/setup.sh"
chmod 644 "$work/setup.sh"

# The commands the script may use, and no sudo, unless a case adds it.
mkdir "$work/tools" "$work/sudo" "$work/dpkg"
for c in bash dpkg-query grep id env; do ln -s "$(command -v "$c")" "$work/tools/$c"; done
cat >"$work/tools/apt-get" <<'EOF'
#!/bin/sh
echo "uid $(id -u) DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} apt-get $*" >>"$CALLS"
EOF
cat >"$work/sudo/sudo" <<'EOF'
#!/bin/sh
echo "sudo $*" >>"$CALLS"
exec "$@"
EOF
chmod 755 "$work/tools/apt-get" "$work/sudo/sudo"
awk -v RS= -v ORS='\n\n' '!/(^|\n)Package: (g\+\+|ninja-build)\n/' /var/lib/dpkg/status >"$work/dpkg/status"
chmod -R a+rX "$work"

failures=0
fail() {
  echo "FAIL: $case: $*"
  failures=$((failures + 1))
}
# run_case NAME USER PATH DPKG_ADMINDIR STEP: runs the script, leaving
# $status, $out, $err and $calls.
run_case() {
  case=$1
  local user=$2 path=$3 admindir=$4 step=$5
  : >"$work/calls"
  chmod 666 "$work/calls"
  local as=()
  [[ $user == root ]] || as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  "${as[@]}" env -i PATH="$path" CALLS="$work/calls" DPKG_ADMINDIR="$admindir" HOME=/ \
    bash "$work/setup.sh" "$step" >"$work/out" 2>"$work/err"
  status=$?
  out=$(<"$work/out")
  err=$(<"$work/err")
  calls=$(<"$work/calls")
}
expect_silent() {
  [[ $status -eq 0 ]] || fail "status $status, expected 0"
  [[ -z $out && -z $err ]] || fail "it said: $out$err"
  [[ -z $calls ]] || fail "it called: $calls"
}

# Everything in place, even sudo: nothing is installed, nothing asked.
for step in build test; do
  run_case "all present ($step, as root)" root "$work/sudo:$work/tools" /var/lib/dpkg "$step"
  expect_silent
  run_case "all present ($step, through sudo)" nobody "$work/sudo:$work/tools" /var/lib/dpkg "$step"
  expect_silent
done

# Missing, as a user who is not root and has no sudo: the command to run as
# root, a last line that says why, status 1, and nothing run.
run_case "neither root nor sudo" nobody "$work/tools" "$work/dpkg" build
[[ $status -eq 1 ]] || fail "status $status, expected 1"
[[ -z $out ]] || fail "standard output: $out"
[[ $err == *$'\n  apt-get install --no-install-recommends g++ ninja-build\n'* ]] ||
  fail "no apt-get command to run as root in: $err"
[[ $(tail -n 1 <<<"$err") == "tests/setup.sh: cannot install them: not root, and there is no sudo; nothing was installed" ]] ||
  fail "last line: $(tail -n 1 <<<"$err")"
[[ -z $calls ]] || fail "it called: $calls"

# Missing, as root and through sudo: apt-get installs just those two,
# without questions, its output shown.
install="DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends g++ ninja-build"
run_case "missing, as root" root "$work/tools" "$work/dpkg" build
[[ $status -eq 0 ]] || fail "status $status: $err"
[[ $out == "make run installs 2 Debian packages (on a fresh Debian 12, about "*"): g++ ninja-build" ]] ||
  fail "it said: $out"
[[ $calls == "uid 0 DEBIAN_FRONTEND= apt-get update"$'\n'"uid 0 $install" ]] || fail "it called: $calls"
run_case "missing, through sudo" nobody "$work/sudo:$work/tools" "$work/dpkg" build
[[ $status -eq 0 ]] || fail "status $status: $err"
expected="sudo apt-get update"$'\n'"uid 65534 DEBIAN_FRONTEND= apt-get update"
expected+=$'\n'"sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends g++ ninja-build"
expected+=$'\n'"uid 65534 $install"
[[ $calls == "$expected" ]] || fail "it called: $calls"

# The test step installs the build's packages too.
run_case "missing, make test" root "$work/tools" "$work/dpkg" test
[[ $calls == *"$install" ]] || fail "it called: $calls"

# No dpkg-query (macOS, FreeBSD): the build's commands are looked for by
# name; with all three there the build goes on, else it says which are
# missing. The test step needs Debian's packages all the same.
mkdir "$work/elsewhere"
for c in bash id env apt-get; do ln -s "$work/tools/$c" "$work/elsewhere/$c"; done
needs="needs a C++20 compiler, CMake 3.21 or later and Ninja; this is no Debian system"
while IFS='|' read -r name commands want_status want; do
  bin="$work/elsewhere-$name"
  mkdir "$bin"
  for c in $commands; do printf '#!/bin/sh\n' >"$bin/$c"; chmod 755 "$bin/$c"; done
  run_case "no dpkg-query, $name" root "$bin:$work/elsewhere" "$work/dpkg" build
  said=$out$err
  [[ $status -eq $want_status ]] || fail "status $status, expected $want_status: $said"
  if ((want_status == 0)); then
    [[ $out == "make run $needs, and $want" && -z $err ]] || fail "it said: $said"
  else
    [[ -z $out && $err == "make run $needs, and $want"$'\n'"tests/setup.sh: install them with this system's own tools; nothing was installed" ]] ||
      fail "it said: $said"
  fi
  [[ -z $calls ]] || fail "it called: $calls"
done <<'CASES'
all there|c++ cmake ninja|0|c++, cmake and ninja are here
only clang++|clang++ cmake ninja|0|clang++, cmake and ninja are here
no ninja|g++ cmake|1|these are missing: ninja
nothing|ninja|1|these are missing: a C++ compiler (c++, g++ or clang++), cmake
CASES
run_case "no dpkg-query, make test" root "$work/elsewhere-all there:$work/elsewhere" "$work/dpkg" test
[[ $status -eq 1 && $err == "make test needs these Debian packages, and this is no Debian system: g++ cmake "* ]] ||
  fail "status $status: $err"
[[ -z $calls ]] || fail "it called: $calls"

run_case "an unknown step" root "$work/tools" /var/lib/dpkg all
[[ $status -eq 2 && $err == usage:* ]] || fail "status $status: $err"

((failures == 0)) && echo "all cases passed"
((failures == 0))
