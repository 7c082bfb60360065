#!/usr/bin/env bash
# The Windows daemon under Wine: it reads ./nuvaro.conf, its HTTP proxy carries a request to the
# Linux stand-in site on 127.0.0.1 byte for byte, it writes an accounting line for it, and once
# it is terminated no Windows process of it is left.
#   tests/windows/daemon_e2e.sh STAGE_FOLDER NUVARO_SITES WORK_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
stage=$1 sites=$2 work=$3
source "$root/tests/windows/lib.sh"

rm -rf "$work"
mkdir -p "$work"
start_sites "$sites" "$work"
base=$(site_base balance "$work")
proxy_port=$(free_port)
cat >"$work/nuvaro.conf" <<CONF
[server]
  port = 2002
  log = client.log
[remote]
  name = hub
  server = 192.0.2.1:1025
  login = e2e
  passwd = e2e-pass
[local]
  remote = hub
  port = 127.0.0.1:$proxy_port
  service_int = 0
CONF
cp "$stage/nuvaro_daemon.exe" "$stage"/*.dll "$work/"

(cd "$work" && NUVARO_ACCT_INTERVAL_MS=500 exec "$root/scripts/wine-run" ./nuvaro_daemon.exe) \
  >"$work/daemon.out" 2>&1 &
daemon=$!
pids+=("$daemon")
proxy_up() { curl -s -o /dev/null --max-time 2 -x "http://127.0.0.1:$proxy_port" "$base/"; }
wait_for 60 proxy_up || fail "the daemon's proxy did not answer; $(cat "$work/daemon.out")"

direct=$(curl -s --max-time 5 "$base/bal.php?login=e2e&md=0&rnd=1")
proxied=$(curl -s --max-time 5 -x "http://127.0.0.1:$proxy_port" "$base/bal.php?login=e2e&md=0&rnd=1")
[ "$direct" = "$proxied" ] || fail "through the proxy: '$proxied', directly: '$direct'"
echo "the proxy carried the request: '$proxied'"

acct() { grep -q "ACCT: e2e:127.0.0.1:" "$work/client.log"; }
wait_for 20 acct || fail "no accounting line in client.log: $(cat "$work/client.log")"
echo "client.log: $(grep -c ACCT "$work/client.log") accounting lines"

kill "$daemon"
wait "$daemon" 2>/dev/null || true
gone() { ! windows_process_runs nuvaro_daemon.exe; }
wait_for 20 gone || fail "nuvaro_daemon.exe outlived its end"
echo "no Windows process is left"
