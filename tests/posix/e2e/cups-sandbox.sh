#!/usr/bin/env bash
# A print spool of the tests' own: cupsd on a socket in DIR with three
# queues, touching nothing of the machine's.
#   cups-sandbox.sh start DIR       starts it; the server is DIR/cups.sock
#                                   (CUPS_SERVER; its path also in DIR/server)
#   cups-sandbox.sh stop DIR        stops it
#   cups-sandbox.sh no-default DIR  leaves the server without a default
#                                   destination, every queue still there
#   cups-sandbox.sh default DIR     makes quorrinth-office the default again
#   cups-sandbox.sh paper DIR SIZE  gives quorrinth-office the paper SIZE
#                                   (PageSize: Letter, as it starts, or A4)
# The queues:
#   quorrinth-office  the server's default: an office printer, the generic
#                     PDF printer driver of cups-filters on the device file
#                     DIR/out/office.bin (PDF inside printer job language),
#                     Letter paper
#   quorrinth-office-a4  the same with A4 paper, on DIR/out/office-a4.bin
#   quorrinth-line    a line printer: a raw queue without a driver on
#                     socket://127.0.0.1:PORT, PORT in DIR/line.port; a test
#                     listens there before it prints (the backend retries
#                     only every 30 s)
#   quorrinth-test    a driver that only takes raw jobs, so it refuses
#                     plain text; its device DIR/out/sheet.bin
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

# An office printer QUEUE on DIR/out/FILE with PAPER as its page size.
office() {
  local queue=${1:-quorrinth-office} file=${2:-office.bin} paper=${3:-Letter}
  lpadmin -p "$queue" -E -v "file://$dir/out/$file" \
    -P /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd -o "PageSize=$paper"
  cupsenable "$queue"
  cupsaccept "$queue"
}

if [[ $cmd == stop ]]; then stop; exit 0; fi
if [[ $cmd == paper ]]; then
  CUPS_SERVER=$(readlink "$link")/cups.sock lpadmin -p quorrinth-office -o "PageSize=${3:?paper size}" 2>/dev/null
  exit 0
fi
if [[ $cmd == no-default || $cmd == default ]]; then
  dir=$(readlink "$link")
  export CUPS_SERVER=$dir/cups.sock
  if [[ $cmd == no-default ]]; then
    # cupsd has no way to clear its default but to delete that queue; it
    # comes back at once, no longer the default.
    lpadmin -x quorrinth-office
    office
  else
    lpadmin -d quorrinth-office
  fi
  exit 0
fi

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
echo "$dir/cups.sock" > "$dir/server"
lpadmin -p quorrinth-test -E -v "file://$dir/out/sheet.bin" -P "$dir/raw.ppd"
cupsenable quorrinth-test
cupsaccept quorrinth-test

# A port on 127.0.0.1 that nothing uses now, for the line printer.
in_use() {
  local hex
  hex=$(printf ':%04X ' "$1")
  grep -q "$hex" /proc/net/tcp /proc/net/tcp6 2>/dev/null
}
port=$((30000 + RANDOM % 30000))
while in_use "$port"; do port=$((30000 + RANDOM % 30000)); done
echo "$port" > "$dir/line.port"
lpadmin -p quorrinth-line -E -v "socket://127.0.0.1:$port"
cupsenable quorrinth-line
cupsaccept quorrinth-line

office
office quorrinth-office-a4 office-a4.bin A4
lpadmin -d quorrinth-office
lpstat -p quorrinth-test -p quorrinth-line -p quorrinth-office -p quorrinth-office-a4 >/dev/null
