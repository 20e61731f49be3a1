#!/usr/bin/env bash
# A CUPS scheduler of a test's own, apart from the machine's printing setup: every file it
# reads or writes lies in FOLDER, and it listens only on a socket there. Its two printers write
# each job as a PDF file to FOLDER/out/PRINTER.pdf: Pelmora-Letter, the default, on Letter
# paper at 600 dpi, and Pelmora-A4 on A4 at 300 dpi.
#
#   private-cups.sh FOLDER
#
# Prints the socket (the value for CUPS_SERVER) on a line of its own once the printers are
# ready. Then, for each line "printers" on its standard input, it sets both printers up anew
# as at the start (also after a test removed one or made it refuse jobs) and answers "ready"
# or why it could not. When its input ends it stops the scheduler. Where no scheduler can run
# here, it says why on standard error and exits with 1.
set -euo pipefail

folder=${1:?usage: private-cups.sh FOLDER}
folder=$(cd "$folder" && pwd)
socket=$folder/cups.sock
ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
scheduler=

stop() {
    [ -n "$scheduler" ] || return 0
    kill "$scheduler" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$scheduler" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$scheduler" 2>/dev/null || true
    scheduler=
}
trap stop EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "$1" >&2
    [ -f "$folder/log/error_log" ] && tail -n 20 "$folder/log/error_log" >&2
    exit 1
}

PATH=$PATH:/usr/sbin:/sbin
command -v cupsd >/dev/null || fail "cupsd is not installed (Debian package cups-daemon)"
command -v lpadmin >/dev/null || fail "lpadmin is not installed (Debian package cups-client)"
[ -f "$ppd" ] || fail "the generic PDF printer driver is not installed (Debian package cups-filters)"
[ ${#socket} -lt 100 ] || fail "the folder's path is too long for a socket: $folder"

mkdir -p "$folder"/{etc,spool/tmp,cache,state,log,out}
# A scheduler that runs as root runs its filters as lp: they must reach the spool.
chmod 0755 "$folder" "$folder"/{etc,cache,state,log}
chmod 1777 "$folder/out" "$folder/spool" "$folder/spool/tmp"

cat >"$folder/etc/cups-files.conf" <<CONF
ServerRoot $folder/etc
RequestRoot $folder/spool
TempDir $folder/spool/tmp
CacheDir $folder/cache
StateDir $folder/state
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
Printcap $folder/state/printcap
FileDevice Yes
CONF
cat >"$folder/etc/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

cupsd -f -c "$folder/etc/cupsd.conf" -s "$folder/etc/cups-files.conf" </dev/null >"$folder/log/cupsd.out" 2>&1 &
scheduler=$!
for _ in $(seq 100); do
    [ -S "$socket" ] && break
    kill -0 "$scheduler" 2>/dev/null || fail "cupsd ended at once: $(tr '\n' ' ' <"$folder/log/cupsd.out")"
    sleep 0.1
done
[ -S "$socket" ] || fail "cupsd opened no socket"

# Adds or replaces a printer, enabled and accepting jobs: add_printer NAME PAPER RESOLUTION
add_printer() {
    lpadmin -h "$socket" -p "$1" -E -v "file://$folder/out/$1.pdf" -P "$ppd" -o "PageSize=$2" -o "Resolution=$3"
}

set_up_printers() {
    {
        add_printer Pelmora-Letter Letter 600dpi && add_printer Pelmora-A4 A4 300dpi \
            && lpadmin -h "$socket" -d Pelmora-Letter
    } >"$folder/log/lpadmin.out" 2>&1
}

set_up_printers || fail "lpadmin could not set the printers up: $(tr '\n' ' ' <"$folder/log/lpadmin.out")"
echo "$socket"
while read -r request; do
    [ "$request" = printers ] || { echo "unknown request: $request"; continue; }
    if set_up_printers; then echo ready; else echo "lpadmin failed: $(tr '\n' ' ' <"$folder/log/lpadmin.out")"; fi
done
