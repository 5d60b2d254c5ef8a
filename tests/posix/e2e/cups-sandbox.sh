#!/usr/bin/env bash
# A print spool of the tests' own: cupsd on a socket in DIR, with a raw
# queue whose device is a file, touching nothing of the machine's.
#   cups-sandbox.sh start DIR   starts it; the queue is "quorrinth-test",
#                               its device DIR/out/sheet.bin, the server
#                               DIR/cups.sock (CUPS_SERVER)
#   cups-sandbox.sh stop DIR    stops it
# cupsd runs its filters as the user lp, who may not enter the folder the
# tests are built in: the files live in a folder of their own under /tmp,
# and DIR is a link to it.
set -euo pipefail
cmd=${1:?start or stop}
link=$(realpath -m -s "${2:?folder}")

stop() {
  [[ -L $link ]] || return 0
  local real
  real=$(readlink "$link")
  if [[ -f $real/cupsd.pid ]]; then
    kill "$(cat "$real/cupsd.pid")" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$(cat "$real/cupsd.pid")" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$real" "$link"
}

if [[ $cmd == stop ]]; then stop; exit 0; fi

stop
rm -rf "$link"
dir=$(mktemp -d /tmp/quorrinth-cups.XXXXXX)
chmod 0755 "$dir"
mkdir -p "$(dirname "$link")"
ln -s "$dir" "$link"
mkdir -p "$dir"/{root/ppd,spool,tmp,cache,state,log,out}
chmod 0777 "$dir/out"
chmod 1777 "$dir/tmp"
cp /etc/cups/raw.types /etc/cups/raw.convs "$dir/root/"

cat > "$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
MaxLogSize 0
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir/root
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice Yes
SystemGroup root
CONF

# One filter that hands raw jobs through unchanged.
cat > "$dir/raw.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "QRAW.PPD"
*Manufacturer: "Test"
*Product: "(Sheet file)"
*ModelName: "Sheet file"
*ShortNickName: "Sheet file"
*NickName: "Sheet file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
PPD

cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
echo $! > "$dir/cupsd.pid"
export CUPS_SERVER=$dir/cups.sock
for _ in $(seq 100); do
  [[ -S $dir/cups.sock ]] && lpstat -r >/dev/null 2>&1 && break
  sleep 0.1
done
lpadmin -p quorrinth-test -E -v "file://$dir/out/sheet.bin" -P "$dir/raw.ppd"
cupsenable quorrinth-test
cupsaccept quorrinth-test
lpstat -p quorrinth-test >/dev/null
