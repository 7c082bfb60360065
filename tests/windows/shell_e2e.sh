#!/usr/bin/env bash
# The Windows shell under Wine, on a private Xvfb with an X tray, with its Windows daemon and the
# Linux stand-in sites on 127.0.0.1:
# - its icon docks in the tray and --status lists the whole menu;
# - the balance comes through the Windows daemon's proxy from the stand-in balance endpoint, the
#   satellite provider's balance from its stand-in site, whose escape sequences (window title,
#   clear screen) lose their control characters before --status prints the caption;
# - --history holds today's traffic, and "Traffic history…" opens its window;
# - --servers measures through the pipe: a loopback listener answers, documentation addresses are
#   not contacted;
# - in the settings window opened from the menu, a new port typed over the old one and Enter are
#   saved, the daemon starts again and the balance comes through it;
# - "Use for all applications" points the user's WinINet proxy at the daemon, and it is put back
#   exactly when switched off, at ShutDown, and by the shell's watcher when the shell was killed;
# - a click on "USA server" rewrites nuvaro.conf and restarts the daemon;
# - the daemon's own end turns the icon idle and is told in the icon's balloon;
# - its open menu is saved as WORK_FOLDER/menu.png;
# - the satellite account of nuvaro.conf's [balance], which the writer drops, is kept in the
#   program's settings file with its password under DPAPI, and the second start shows its balance;
# - ShutDown ends the shell and the daemon; so does the shell's end by SIGKILL, through the job
#   object, and a second start while one runs says so and ends.
#   tests/windows/shell_e2e.sh STAGE_FOLDER NUVARO_SITES TEST_CA_FOLDER WORK_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
stage=$(cd "$1" && pwd) sites=$2 ca=$3 work=$4
source "$root/tests/windows/lib.sh"

new_shell_folder "$sites" "$ca" "$work" "$(printf '\033]0;title\a\033[2J42.10')"
# A connection the shell keeps open is accounted each half second, not once a minute: each balance
# shows in client.log soon after it came through the daemon.
export NUVARO_ACCT_INTERVAL_MS=500

shell_exe=$stage/nuvaro_shell.exe
no_daemon() { [ -z "$(daemon_pids)" ]; }

# RU-M10 is a listener on loopback at the remote's server port: the only server the check contacts.
export NUVARO_SERVER_RU_M10=127.0.0.1
python3 -c 'import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen(16)
time.sleep(3600)' "$server_port" &
pids+=($!)

# 1. The icon, the whole menu, and the balance through the daemon's proxy.
start_shell
status=$(shell --status)
expected=$(sed -n 's/^ *{"\([A-Za-z0-9]*\)", .*/\1/p' "$root/builtin/MenuTable.cpp")
listed=$(printf '%s\n' "$status" | cut -f1 | grep -vx tray)
[ "$listed" = "$expected" ] || fail "the menu in --status differs from the menu's table: $status"
echo "--status lists all $(echo "$expected" | wc -l) menu items"
wait_for 30 tray_icon || fail "the tray icon did not dock in the X tray"
echo "the icon docked in the X tray"
balance() { shell --status | grep -qxF "$(printf 'Balance0001\tBalance: 3.0000\t-')"; }
wait_for 60 balance || fail "no balance; --status: $(shell --status)"
wait_for 20 grep -q "ACCT: e2e:127.0.0.1:" "$work/client.log" ||
  fail "the balance did not go through the daemon's proxy: $(cat "$work/client.log")"
echo "the balance came through the daemon's proxy: Balance: 3.0000"
sat_balance() {
  shell --status | grep -qxF "$(printf 'SatBalance0001\tSat Balance: ]0;title[2J42.10\t-')"
}
wait_for 30 sat_balance || fail "no satellite balance; --status: $(shell --status)"
echo "the satellite provider's balance is shown without its page's controls: Sat Balance: ]0;title[2J42.10"

# 1b. The traffic history: the daemon's accounting lines of today in --history.
today=$(date +%F)
history_today() { shell --history | grep -q "^$today$(printf '\t')"; }
wait_for 60 history_today || fail "--history holds no day $today: $(shell --history)"
echo "--history holds today: $(shell --history | grep "^$today")"

# 1c. The servers measured through the pipe: RU-M10's listener answers, EU's documentation address
#     (the current server) and the others are not contacted.
servers=$(shell --servers)
printf '%s\n' "$servers" | grep -qE "^Moscowserver1$(printf '\t')127\.0\.0\.1$(printf '\t')[0-9]+$" ||
  fail "--servers did not measure the loopback listener: $servers"
printf '%s\n' "$servers" | grep -qxF "$(printf 'EuropeServer1\t192.0.2.1\t-')" ||
  fail "--servers contacted or measured a documentation address: $servers"
[ "$(printf '%s\n' "$servers" | tail -n 1)" = "$(printf 'current\tEuropeServer1')" ] ||
  fail "--servers names another current server: $servers"
shell --status | grep -qE "^MoscowLatency1$(printf '\t')RU-M10 server: [0-9]+ ms" ||
  fail "the submenu's line shows no round trip: $(shell --status)"
echo "--servers measured the loopback listener through the pipe: $(printf '%s\n' "$servers" | grep '^Moscowserver1' | cut -f3) ms"

# 1d. The history window from the menu's item, listed by --status while it is open.
opened=$(shell --click TrafficHistory1)
printf '%s\n' "$opened" | grep -qxF "$(printf 'dialog\tTraffic history')" ||
  fail "the history window is not listed after its click: $opened"
sleep 1
import -window root "$work/history.png"
echo "the history window opened from the menu: $work/history.png"

# 1c. The settings window: a new port typed over the old one and Enter, as a user would. The file
#     holds it, the daemon starts again, and the balance comes through the new daemon.
before=$(daemon_pids)
balance_lines() { grep -c "ACCT: e2e:127.0.0.1:" "$work/client.log" || true; }
lines_before=$(balance_lines)
opened=$(shell --click Settings1)
printf '%s\n' "$opened" | grep -qxF "$(printf 'dialog\tSettings')" ||
  fail "the settings window is not listed after its click: $opened"
settings_window() { xdotool search --onlyvisible --name '^Settings$' | head -n 1; }
wait_for 30 test -n "$(settings_window)" || fail "the settings window did not show"
# The port's box, where the account page puts it in Wine's frame.
xdotool mousemove --window "$(settings_window)" 300 205 click 1
sleep 0.5
xdotool key ctrl+a type 2100
xdotool key Return
wait_for 30 grep -q '^  port = 2100' "$work/nuvaro.conf" ||
  fail "the new port was not saved: $(cat "$work/nuvaro.conf")"
settings_restarted() { [ -n "$(daemon_pids)" ] && [ "$(daemon_pids)" != "$before" ]; }
wait_for 30 settings_restarted || fail "the daemon was not started again after the settings' OK"
closed_with_balance() {
  [ "$(balance_lines)" -gt "$lines_before" ] && balance &&
    ! shell --status | grep -qxF "$(printf 'dialog\tSettings')"
}
wait_for 60 closed_with_balance || fail "no balance after the settings' OK: $(shell --status)"
echo "the settings window saved port 2100, the daemon started again and the balance came through it"

# 1d. "Use for all applications": the user's WinINet proxy points at the daemon while it is on
#     (the setup script put aside) and is put back exactly when it is switched off.
inet='HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings'
reg() { "$root/scripts/wine-run" reg "$@" 2>/dev/null | tr -d '\r'; }
proxy_values() {
  reg query "$inet" | grep -E '^ +(ProxyEnable|ProxyServer|ProxyOverride|AutoConfigURL) ' | sort
}
reg add "$inet" /v ProxyEnable /t REG_DWORD /d 0 /f >/dev/null
reg add "$inet" /v ProxyServer /t REG_SZ /d proxy.example:8080 /f >/dev/null
reg add "$inet" /v ProxyOverride /t REG_SZ /d 'intranet;<local>' /f >/dev/null
reg add "$inet" /v AutoConfigURL /t REG_SZ /d http://wpad.example/proxy.pac /f >/dev/null
users=$(proxy_values)
[ "$(echo "$users" | wc -l)" -eq 4 ] || fail "the user's proxy setting was not written: $users"
proxy_on() {
  shell --click SystemProxy1 |
    grep -qxF "$(printf 'SystemProxy1\tUse for all applications\tchecked')"
}
ours() {
  local now
  now=$(proxy_values)
  grep -qE "ProxyServer +REG_SZ +http=127\.0\.0\.1:$proxy_port;https=127\.0\.0\.1:$proxy_port\$" \
    <<<"$now" && grep -qE 'ProxyEnable +REG_DWORD +0x1$' <<<"$now" &&
    grep -qE 'ProxyOverride +REG_SZ +localhost;127\.\*;\[::1\];intranet;<local>$' <<<"$now" &&
    ! grep -q AutoConfigURL <<<"$now"
}
put_back() { [ "$(proxy_values)" = "$users" ]; }
proxy_on || fail "'Use for all applications' is not checked after its click: $(shell --status)"
wait_for 20 ours || fail "WinINet's proxy does not point at the daemon: $(proxy_values)"
shell --click SystemProxy1 >/dev/null
wait_for 20 put_back || fail "switched off, the user's proxy was not put back: $(proxy_values)"
echo "'Use for all applications' set WinINet's proxy to the daemon and, switched off, put the user's back"

# 2. A server click rewrites the configuration and restarts the daemon.
first=$(daemon_pids)
[ -n "$first" ] || fail "no nuvaro_daemon.exe runs"
clicked=$(shell --click USAserver1)
printf '%s\n' "$clicked" | grep -qxF "$(printf 'USAserver1\tUSA server\tchecked')" ||
  fail "USA server is not checked after the click: $clicked"
grep -q '^ *server = 192.0.2.5:' "$work/nuvaro.conf" ||
  fail "nuvaro.conf names no USA server: $(cat "$work/nuvaro.conf")"
restarted() { [ -n "$(daemon_pids)" ] && [ "$(daemon_pids)" != "$first" ]; }
wait_for 30 restarted || fail "the daemon was not restarted"
echo "the click rewrote nuvaro.conf (server = 192.0.2.5) and restarted the daemon"

# 3. The daemon's own end is told in the icon's balloon.
windows_before=$(xdotool search --onlyvisible --class 'explorer\.exe' | sort)
kill -KILL "$(daemon_pids | head -n 1)"
idle() { shell --status | grep -qxF "$(printf 'tray\tIdleIcon')"; }
wait_for 30 idle || fail "the tray picture did not go idle after the daemon's end"
balloon() {
  comm -13 <(echo "$windows_before") <(xdotool search --onlyvisible --class 'explorer\.exe' | sort) |
    grep -q .
}
wait_for 10 balloon || fail "no balloon after the daemon's end"
import -window root "$work/balloon.png"
echo "the daemon's own end was told in the icon's balloon"
shell --click RestartNuvaro1 >/dev/null
wait_for 30 test -n "$(daemon_pids)" || fail "Restart Nuvaro started no daemon"

# 4. The open menu, for the eye.
xdotool mousemove --window "$(tray_icon)" 8 8 click 3
menu_open() { xdotool search --onlyvisible --class nuvaro_shell; }
wait_for 10 menu_open || fail "the menu did not open"
sleep 0.5
import -window root "$work/menu.png"
xdotool key Escape
echo "the open menu: $work/menu.png"

# 5. A second start says the shell already runs.
second=$( (cd "$work" && "$root/scripts/wine-run" "$shell_exe") 2>&1 | tr -d '\r') &&
  fail "a second shell started"
[ "$second" = "nuvaro_shell: the shell already runs" ] || fail "a second start said: $second"
echo "a second start said: $second"

# 6. ShutDown ends the shell and its daemon, and puts the user's proxy back.
proxy_on || fail "'Use for all applications' is not checked after its click"
wait_for 20 ours || fail "WinINet's proxy does not point at the daemon: $(proxy_values)"
shell --click ShutDown1 >/dev/null || true
# Ended: gone, or a zombie that waits to be reaped.
ended() { ! grep -qv '^[^)]*) Z' "/proc/$shell_pid/stat" 2>/dev/null; }
wait_for 30 ended || fail "the shell did not end after ShutDown"
wait_for 20 no_daemon || fail "nuvaro_daemon.exe outlived ShutDown"
put_back || fail "after ShutDown, the user's proxy was not put back: $(proxy_values)"
echo "ShutDown ended the shell and the daemon and put the user's proxy back"

# 6b. The [balance] section that the writer dropped from nuvaro.conf lives on in the program's
#     settings file, its password protected by DPAPI, never in the clear.
grep -q '^\[balance\]' "$work/nuvaro.conf" && fail "nuvaro.conf kept its [balance]: $(cat "$work/nuvaro.conf")"
ini=$(find "$WINEPREFIX/drive_c/users" -path '*/Nuvaro/nuvaro-shell.ini' | head -n 1)
[ -n "$ini" ] || fail "no nuvaro-shell.ini under $WINEPREFIX/drive_c/users"
grep -qx 'satlogin=e2e-sat' "$ini" || fail "the satellite login is not kept: $(cat "$ini")"
kept=$(sed -n 's/^satpass=//p' "$ini")
[ -n "$kept" ] && [ "$kept" != e2e-sat-pass ] && ! grep -q e2e-sat-pass "$ini" ||
  fail "the satellite password is not kept protected: $(cat "$ini")"
echo "the satellite account is kept in $(basename "$ini"), its password protected: satpass=${kept:0:16}…"

# 7. Killed outright, the shell leaves no daemon behind either, and its watcher puts the user's
#    proxy back without a start. The switch is still on: the start points the proxy at the daemon
#    again.
start_shell
wait_for 30 test -n "$(daemon_pids)" || fail "no daemon after the second start"
wait_for 30 sat_balance || fail "no satellite balance at the second start; --status: $(shell --status)"
echo "the second start, whose nuvaro.conf holds no [balance], shows the satellite balance"
wait_for 30 ours || fail "the switch kept on did not set the proxy at the start: $(proxy_values)"
kill -KILL "$shell_pid"
wait "$shell_pid" 2>/dev/null || true
wait_for 30 no_daemon || fail "nuvaro_daemon.exe outlived the shell's SIGKILL"
echo "SIGKILL to the shell ended the daemon too"
wait_for 20 put_back || fail "after the kill, the user's proxy is not back without a start: $(proxy_values)"
echo "after the kill, the shell's watcher put the user's proxy back without a start"
start_shell
wait_for 30 ours || fail "the switch kept on did not set the proxy at the start: $(proxy_values)"
shell --click SystemProxy1 >/dev/null
wait_for 20 put_back || fail "switched off after the kill and a start, the user's proxy is not back: $(proxy_values)"
shell --click ShutDown1 >/dev/null || true
wait_for 30 ended || fail "the shell did not end after ShutDown"
put_back || fail "the user's proxy changed at the last ShutDown: $(proxy_values)"
echo "the start after the kill set the proxy again, and switched off it put the user's back"
