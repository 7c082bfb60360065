#!/usr/bin/env bash
# The link looked after by the Windows shell under Wine, on a private Xvfb with an X tray, with its
# Windows daemon, the Linux stand-in sites and stand-in servers on loopback addresses of their own
# (EU, the current server, and USA listen on the remote's server port; the other three are
# documentation addresses, never contacted):
# - "Switch when the server fails" on, the current server checked every second: once EU's listener
#   has gone, two failed checks make the shell switch to USA, the one that answers, as a click on
#   its item does (nuvaro.conf rewritten, the daemon started again, the balance through it), and
#   tell it in the icon's balloon; EU listening again is not even contacted, and nothing switches
#   back;
# - the daemon killed from outside is started again after its pause, without a click, and the
#   balance comes through the new daemon's proxy.
#   tests/windows/link_e2e.sh STAGE_FOLDER NUVARO_SITES TEST_CA_FOLDER WORK_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
stage=$(cd "$1" && pwd) sites=$2 ca=$3 work=$4
source "$root/tests/windows/lib.sh"

new_shell_folder "$sites" "$ca" "$work"
# A connection the shell keeps open is accounted each half second: each balance shows in
# client.log soon after it came through the daemon.
export NUVARO_ACCT_INTERVAL_MS=500
export NUVARO_SERVER_CHECK_MS=1000
export NUVARO_SERVER_EU=127.0.0.41 NUVARO_SERVER_USA=127.0.0.45
sed -i "s/^  server = 192\.0\.2\.1:/  server = $NUVARO_SERVER_EU:/" "$work/nuvaro.conf"
shell_exe=$stage/nuvaro_shell.exe

# listen ADDRESS: a stand-in server on the remote's server port that takes each connection and
# closes it, a line in ADDRESS.out (made afresh) for each; its process in listener_pid.
listen() {
  : >"$work/$1.out"
  python3 -c 'import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind((sys.argv[1], int(sys.argv[2])))
s.listen(16)
print("ready", flush=True)
while True:
    c, _ = s.accept()
    print("accepted", flush=True)
    c.close()' "$1" "$server_port" >>"$work/$1.out" 2>&1 &
  listener_pid=$!
  pids+=("$listener_pid")
  wait_for 10 grep -q ready "$work/$1.out" || fail "the stand-in server $1 did not listen"
}
accepted() { grep -c accepted "$work/$1.out" || true; }
line() { shell --status | grep "^$1$(printf '\t')" | cut -f2; }
checked() { shell --status | grep -qxF "$(printf '%s\t%s\tchecked' "$1" "$2")"; }
balance() { shell --status | grep -qxF "$(printf 'Balance0001\tBalance: 3.0000\t-')"; }
balance_lines() { grep -c "ACCT: e2e:127.0.0.1:" "$work/client.log" || true; }

listen "$NUVARO_SERVER_EU"
eu_listener=$listener_pid
listen "$NUVARO_SERVER_USA"

# 1. The switch when the server fails.
start_shell
wait_for 60 balance || fail "no balance; --status: $(shell --status)"
shell --click AutoServer1 | grep -qxF "$(printf 'AutoServer1\tSwitch when the server fails\tchecked')" ||
  fail "'Switch when the server fails' is not checked after its click: $(shell --status)"
eu_answers() { line EuropeLatency1 | grep -qE '^EU server: [0-9]+ ms$'; }
wait_for 30 eu_answers || fail "the checks do not reach EU: $(shell --status)"
echo "the current server is checked every second: $(line EuropeLatency1)"
before=$(daemon_pids)
windows_before=$(xdotool search --onlyvisible --class 'explorer\.exe' | sort)
stop_pid "$eu_listener"
wait_for 90 checked USAserver1 "USA server" ||
  fail "no switch to USA after EU's listener went: $(shell --status)"
checked EuropeServer1 "EU server" && fail "EU is still checked after the switch: $(shell --status)"
[ "$(line EuropeLatency1)" = "EU server: no answer" ] ||
  fail "EU's line does not say that it failed: $(shell --status)"
grep -q "^  server = $NUVARO_SERVER_USA:$server_port" "$work/nuvaro.conf" ||
  fail "nuvaro.conf names no USA server: $(cat "$work/nuvaro.conf")"
switched() { [ -n "$(daemon_pids)" ] && [ "$(daemon_pids)" != "$before" ]; }
wait_for 30 switched || fail "the daemon was not started again after the switch"
wait_for 60 balance || fail "no balance after the switch: $(shell --status)"
balloon() {
  comm -13 <(echo "$windows_before") <(xdotool search --onlyvisible --class 'explorer\.exe' | sort) |
    grep -q .
}
wait_for 10 balloon || fail "no balloon told of the switch"
import -window root "$work/switch-balloon.png"
echo "EU's listener gone: the shell switched to USA, restarted the daemon with the balance through it" \
  "and told it in the icon's balloon ($work/switch-balloon.png)"

listen "$NUVARO_SERVER_EU"
eu_before=$(accepted "$NUVARO_SERVER_EU")
usa_before=$(accepted "$NUVARO_SERVER_USA")
usa_checked() { [ "$(accepted "$NUVARO_SERVER_USA")" -ge $((usa_before + 5)) ]; }
wait_for 30 usa_checked || fail "USA is not checked after the switch"
checked USAserver1 "USA server" || fail "the shell switched back: $(shell --status)"
[ "$(accepted "$NUVARO_SERVER_EU")" = "$eu_before" ] ||
  fail "EU was contacted while USA answered"
echo "EU listens again: USA's checks go on, EU is not contacted and nothing switches back"

# 2. The daemon killed from outside is started again, the balance through it.
killed=$(daemon_pids | head -n 1)
[ -n "$killed" ] || fail "no nuvaro_daemon.exe runs"
lines_before=$(balance_lines)
kill -KILL "$killed"
idle() { shell --status | grep -qxF "$(printf 'tray\tIdleIcon')"; }
wait_for 30 idle || fail "the tray picture did not go idle after the daemon's end"
started_again() { [ -n "$(daemon_pids)" ] && ! daemon_pids | grep -qx "$killed"; }
wait_for 60 started_again || fail "the killed daemon was not started again"
balance_again() { [ "$(balance_lines)" -gt "$lines_before" ] && balance; }
wait_for 60 balance_again || fail "no balance through the daemon started again: $(shell --status)"
echo "the killed daemon was started again without a click, and the balance came through it"

shell --click ShutDown1 >/dev/null || true
ended() { ! grep -qv '^[^)]*) Z' "/proc/$shell_pid/stat" 2>/dev/null; }
wait_for 30 ended || fail "the shell did not end after ShutDown"
wait_for 20 test -z "$(daemon_pids)" || fail "nuvaro_daemon.exe outlived ShutDown"
