#!/usr/bin/env bash
# A wine prefix of the tests' own, and its server.
#   wine-prefix.sh start DIR   makes the prefix in DIR once (some 20 s),
#                              then starts its server, which stays
#   wine-prefix.sh stop DIR    stops the server and every program of it
# The server and wine's own services start without any preloaded time
# library: under a frozen clock they would never time out nor end.
set -euo pipefail
cmd=${1:?start or stop}
export WINEPREFIX
WINEPREFIX=$(realpath -m "${2:?folder}")
export WINEDEBUG=-all
# No menu entries in the home folder: wine's services, which the server
# keeps for every later program, start with this too.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
unset LD_PRELOAD FAKETIME

if [[ $cmd == stop ]]; then
  [[ -d $WINEPREFIX ]] && wineserver -k 2>/dev/null || true
  exit 0
fi

if [[ ! -f $WINEPREFIX/system.reg ]]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # No browser or .NET runtime is wanted, and none could be fetched.
  WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree=;mshtml=" wineboot -i >/dev/null 2>&1
  wineserver -w
fi
# Without this every start updates the prefix and prints over the screen.
echo disable > "$WINEPREFIX/.update-timestamp"
wineserver -p >/dev/null 2>&1 </dev/null
# Wine's services start here, with no time library, and stay for the tests.
wine cmd.exe /c exit >/dev/null 2>&1 </dev/null
