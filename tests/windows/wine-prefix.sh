#!/usr/bin/env bash
# A wine prefix of the tests' own, and its server.
#   wine-prefix.sh start DIR   makes the prefix in DIR once (some 20 s),
#                              then starts its server, which stays
#   wine-prefix.sh stop DIR    stops the server and every program of it;
#                              fails when the server ended before
# The server and wine's own services start without any preloaded time
# library: under a frozen clock they would never time out nor end. Every
# program of the tests needs that one server: a program whose server goes
# away under it ends at once, with status 1 and not a word, and the next
# one would start a server of its own, under the frozen clock. So the
# server's id is kept in DIR.server-pid and what it says in
# DIR.server-log, for the tests to tell whether it still runs.
set -euo pipefail
cmd=${1:?start or stop}
export WINEPREFIX
WINEPREFIX=$(realpath -m "${2:?folder}")
export WINEDEBUG=-all
# No menu entries in the home folder: wine's services, which the server
# keeps for every later program, start with this too.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
unset LD_PRELOAD FAKETIME
pid_file=$WINEPREFIX.server-pid
log=$WINEPREFIX.server-log

# Whether process $1 is a wine server that runs (a zombie has ended).
is_server() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  [[ $stat == *"(wineserver"*") "[^Z]* ]]
}

# The servers running for the prefix, by the WINEPREFIX they were given.
servers() {
  local p
  for p in /proc/[0-9]*; do
    is_server "${p#/proc/}" || continue
    if { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then echo "${p#/proc/}"; fi
  done
}

# Whether the server started here still runs.
running() { [[ -f $pid_file ]] && is_server "$(cat "$pid_file")"; }

if [[ $cmd == stop ]]; then
  status=0
  if [[ -f $pid_file ]] && ! running; then
    echo "the wine server of $WINEPREFIX (process $(cat "$pid_file")) ended before the tests did" >&2
    if [[ -s $log ]]; then cat "$log" >&2; fi
    status=1
  fi
  [[ -d $WINEPREFIX ]] && wineserver -k 2>/dev/null || true
  rm -f "$pid_file"
  exit $status
fi

# A server left by a run stopped half-way would take the place of ours.
if [[ -d $WINEPREFIX ]]; then
  wineserver -k 2>/dev/null || true
  wineserver -w
fi
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # No browser or .NET runtime is wanted, and none could be fetched.
  WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree=;mshtml=" wineboot -i >/dev/null 2>&1
  wineserver -w
fi
# Without this every start updates the prefix and prints over the screen.
echo disable > "$WINEPREFIX/.update-timestamp"
# It takes programs once this returns.
wineserver -p >"$log" 2>&1 </dev/null
started=$(servers)
if [[ $(wc -w <<<"$started") != 1 ]]; then
  echo "not one wine server for $WINEPREFIX but: ${started:-none}" >&2
  exit 1
fi
echo "$started" > "$pid_file"
# Wine's services start here, with no time library, and stay for the tests.
wine cmd.exe /c exit >/dev/null 2>&1 </dev/null
