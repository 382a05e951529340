#!/bin/sh
# Runs the services benchmarks: the transfer file benchmark as it is, and
# the slave print benchmark against a private CUPS scheduler with a raw
# socket:// queue whose printer (socat) writes the job into a file.
# Usage: run_services_bench.sh BUILD_DIR   (a Release build with -DVESTRA_BENCH=ON)
set -eu
build=${1:?build directory}
bench=$build/bench/client/services
"$bench/transfer_file_bench"

dir=$(mktemp -d /tmp/vestra-print-bench-XXXXXX)
chmod 755 "$dir"
mkdir -p "$dir/spool" "$dir/cache" "$dir/state" "$dir/log"
cat > "$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
Browsing No
LogLevel warn
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
User lp
Group lp
Sandboxing Relaxed
CONF
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
setsid /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" > "$dir/cupsd.out" 2>&1 &
cupsd_pid=$!
setsid socat -u "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr" "OPEN:$dir/printed.prn,creat,trunc" &
socat_pid=$!
trap 'kill $cupsd_pid $socat_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
export CUPS_SERVER=$dir/cups.sock
i=0
until lpadmin -p benchq -E -v "socket://127.0.0.1:$port" 2>/dev/null; do
  i=$((i + 1)); [ $i -lt 100 ] || { echo "cupsd did not come up" >&2; exit 1; }
  sleep 0.1
done
"$bench/slave_print_bench" benchq "$dir/printed.prn"
