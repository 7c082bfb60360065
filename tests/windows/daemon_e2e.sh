#!/usr/bin/env bash
# The Windows daemon under Wine: it reads ./nuvaro.conf, its HTTP proxy carries requests to the
# Linux stand-in sites on 127.0.0.1 (from Linux's curl and from the shell's own HTTP client, built
# for Windows: HTTP, and HTTPS through a tunnel, trusted only with the test CA), it writes
# accounting lines for them, and once it is terminated no Windows process of it is left.
#   tests/windows/daemon_e2e.sh STAGE_FOLDER BUILD_FOLDER NUVARO_SITES TEST_CA_FOLDER WORK_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
stage=$1 build=$2 sites=$3 ca=$4 work=$5
source "$root/tests/windows/lib.sh"

rm -rf "$work"
mkdir -p "$work"
lay_out_shell_folder "$sites" "$ca" "$work"
base=$(site_base balance "$work")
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

# The shell's HTTP client, for Windows, through the same proxy.
http_get() {
  "$root/scripts/wine-run" "$build/tests/windows/http_get.exe" 127.0.0.1 "$proxy_port" "$@"
}
windows=$(http_get "$base/bal.php?login=e2e&md=0&rnd=1" | tr -d '\r')
[ "$windows" = "$direct" ] || fail "the Windows client through the proxy: '$windows'"
secure=$(site_base SPS "$work")
secure=${secure/127.0.0.1/localhost}
direct=$(curl -s --max-time 5 --cacert "$ca/curl-ca-bundle.crt" "$secure/")
[ -n "$direct" ] || fail "no page at $secure/"
windows=$(http_get "$secure/" "$(windows_path "$ca/curl-ca-bundle.crt")" | tr -d '\r')
[ "$windows" = "$(printf '%s' "$direct" | tr -d '\r')" ] ||
  fail "HTTPS through the proxy with the test CA: '${windows:0:200}'"
echo "the Windows client fetched $secure/ through the proxy over TLS with the test CA"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=other -keyout "$work/other.key" \
  -out "$work/other.crt" 2>/dev/null
if http_get "$secure/" "$(windows_path "$work/other.crt")" >/dev/null; then
  fail "HTTPS was accepted with a CA that did not sign the site's certificate"
fi
echo "and refused the site with another CA"

acct() { grep -q "ACCT: e2e:127.0.0.1:" "$work/client.log"; }
wait_for 20 acct || fail "no accounting line in client.log: $(cat "$work/client.log")"
echo "client.log: $(grep -c ACCT "$work/client.log") accounting lines"

kill "$daemon"
wait "$daemon" 2>/dev/null || true
gone() { ! windows_process_runs nuvaro_daemon.exe; }
wait_for 20 gone || fail "nuvaro_daemon.exe outlived its end"
echo "no Windows process is left"
