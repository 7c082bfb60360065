#!/usr/bin/env bash
# The Windows shell under Wine keeps the balance fresh and tells a low one in the icon's balloon:
# - with NUVARO_BALANCE_REFRESH_MS short, a balance changed on the stand-in endpoint shows in the
#   menu without a click;
# - with "Tell me when the balance falls below" 2 in the program's settings file, a fall below it
#   puts up one balloon, and the settings file keeps that it was told;
# - started again with the balance still below, the shell puts up no balloon.
#   tests/windows/balance_e2e.sh STAGE_FOLDER NUVARO_SITES TEST_CA_FOLDER WORK_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
stage=$(cd "$1" && pwd) sites=$2 ca=$3 work=$4
source "$root/tests/windows/lib.sh"

new_shell_folder "$sites" "$ca" "$work"
export NUVARO_BALANCE_REFRESH_MS=500

shell_exe=$stage/nuvaro_shell.exe
ended() { ! grep -qv '^[^)]*) Z' "/proc/$shell_pid/stat" 2>/dev/null; }
caption_is() { shell --status | grep -qxF "$(printf 'Balance0001\t%s\t-' "$1")"; }
balance_site=$(site_base balance "$work")
set_balance() {
  curl --silent --fail --output /dev/null --noproxy '*' --data "login=e2e&balance=$1" \
    "$balance_site/stand-in/balance" || fail "the stand-in endpoint did not take balance $1"
}
asked() { curl --silent --fail --noproxy '*' "$balance_site/stand-in/asked"; }
asked_at_least() { [ "$(asked)" -ge "$1" ]; }
# wait_asked COUNT: the endpoint has been asked COUNT more times than now.
wait_asked() {
  wait_for 60 asked_at_least $(($(asked) + $1)) || fail "the balance was not asked again: $(asked)"
}
explorer_windows() { { xdotool search --onlyvisible --class 'explorer\.exe' || true; } | sort; }

# The program's settings file, where the shell of this prefix looks for it.
appdata=$("$root/scripts/wine-run" cmd /c 'echo %APPDATA%' | tr -d '\r')
appdata=${appdata#[Cc]:\\}
settings=$WINEPREFIX/drive_c/${appdata//\\//}/Nuvaro/nuvaro-shell.ini
mkdir -p "$(dirname "$settings")"
printf '[balance]\r\nwarnBelow=2\r\n' >"$settings"

# 1. The balance changed on the server shows without a click.
start_shell
wait_for 60 caption_is "Balance: 3.0000" || fail "no balance at the start: $(shell --status)"
wait_for 30 tray_icon || fail "the tray icon did not dock in the X tray"
set_balance 1100000000
wait_for 30 caption_is "Balance: 2.2000" || fail "the new balance did not show: $(shell --status)"
echo "a balance changed on the server showed without a click: Balance: 2.2000"

# 2. A fall below the threshold: one balloon, kept as told.
windows_before=$(explorer_windows)
set_balance 500000000
wait_for 30 caption_is "Balance: 1.0000" || fail "the low balance did not show: $(shell --status)"
balloon() { comm -13 <(echo "$windows_before") <(explorer_windows) | grep -q .; }
wait_for 15 balloon || fail "no balloon for the balance below 2"
import -window root "$work/low-balance.png"
wait_for 20 grep -q '^warnedBelow=2' "$settings" ||
  fail "the settings file does not keep the notice: $(cat "$settings")"
echo "the balance below 2 was told in the icon's balloon: $work/low-balance.png"
shell --click ShutDown1 >/dev/null || true
wait_for 30 ended || fail "the shell did not end after ShutDown"

# 3. Started again with the balance still below: no window of Wine's notification area but the
#    icon's own.
windows_before=$(explorer_windows)
start_shell
wait_for 60 caption_is "Balance: 1.0000" || fail "no balance after the restart: $(shell --status)"
wait_for 30 tray_icon || fail "the tray icon did not dock after the restart"
wait_asked 4
icon=$(tray_icon)
balloons=$(comm -13 <(echo "$windows_before") <(explorer_windows) | grep -vx "$icon" || true)
[ -z "$balloons" ] || fail "a balloon came again after the restart: windows $balloons"
echo "started again with the balance still below, the shell told nothing new"
shell --click ShutDown1 >/dev/null || true
wait_for 30 ended || fail "the shell did not end after ShutDown"
