#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix of its own made afresh:
# - "/S" installs silently: the programs under Program Files, the Start menu entry "Nuvaro shell",
#   the uninstaller registered in "Apps & features", the shell started with the session (the
#   installer's Run value passes the option of the session's start);
# - the installed shell, started as the Start menu starts it (in the program's folder, which holds
#   no configuration), shows its icon and the "Config Parameters" dialog; after OK the
#   configuration is in %LOCALAPPDATA%\Nuvaro and the installed daemon runs with that folder as its
#   working folder; a second start says the shell already runs;
# - its settings window shows "Start with the session" ticked by the installer's value; unticked,
#   the user's own startup switch turns that off (HKLM stays) and the value's command line, run
#   as the session runs it, ends at once and starts no shell; ticked again the switch goes and
#   the same command line starts the shell;
# - the uninstaller, "/S" too, ends the running shell and its daemon first and leaves no program
#   file, Start menu entry, autostart entry or uninstall key; the user's folder stays.
# Screenshots of the dialog, of the settings window's program page and of the installer's first
# page go to WORK_FOLDER.
#   tests/windows/installer_e2e.sh INSTALLER WORK_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
installer=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") work=$2
source "$root/tests/windows/lib.sh"

rm -rf "$work"
mkdir -p "$work"
wine() { "$root/scripts/wine-run" "$@"; }
start_display "$work"
use_own_prefix "$work"

drive=$WINEPREFIX/drive_c
program_dir="$drive/Program Files/Nuvaro shell"
start_menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Nuvaro shell"
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Nuvaro shell'
reg_has() { wine reg query "$@" >/dev/null 2>&1; }

# 1. The installer's first page, for the eye; then the silent install.
"$root/scripts/wine-run" "$installer" >/dev/null 2>&1 &
page=$!
pids+=("$page")
wait_for 30 xdotool search --onlyvisible --name "Nuvaro shell.*Setup" ||
  fail "the installer's first page did not show"
sleep 1
import -window root "$work/installer.png"
kill -KILL "$page" 2>/dev/null || true
wait "$page" 2>/dev/null || true
wait_for 20 test -z "$(xdotool search --onlyvisible --name "Nuvaro shell.*Setup")" ||
  fail "the installer's page did not close"
wine "$installer" /S
for file in nuvaro_shell.exe nuvaro_daemon.exe Qt6Core.dll platforms/qwindows.dll Uninstall.exe; do
  [ -f "$program_dir/$file" ] || fail "no $file in Program Files"
done
[ -f "$start_menu/Nuvaro shell.lnk" ] || fail "no Start menu entry: $(ls -R "$drive/ProgramData")"
reg_has "$run_key" /v "Nuvaro shell" || fail "no autostart entry"
session_command=$(wine reg query "$run_key" /v "Nuvaro shell" | tr -d '\r' |
  sed -n 's/^ *Nuvaro shell *REG_SZ *//p')
[ "$session_command" = '"C:\Program Files\Nuvaro shell\nuvaro_shell.exe" --session-start' ] ||
  fail "the autostart entry runs: $session_command"
reg_has "$uninstall_key" /v UninstallString || fail "no uninstall key"
echo "installed silently: programs, Start menu entry, autostart entry, uninstall key"

# 2. The first start from the Start menu: the program's folder is the working folder.
appdata=$drive/users/$(id -un)/AppData/Local/Nuvaro
(cd "$program_dir" && exec "$root/scripts/wine-run" ./nuvaro_shell.exe) >"$work/shell.out" 2>&1 &
shell_pid=$!
pids+=("$shell_pid")
wait_for 60 xdotool search --onlyvisible --name "^Config Parameters$" ||
  fail "no \"Config Parameters\" dialog; $(cat "$work/shell.out")"
wait_for 30 tray_icon || fail "the tray icon did not dock in the X tray"
installed() { (cd "$program_dir" && "$root/scripts/wine-run" ./nuvaro_shell.exe "$@") | tr -d '\r'; }
installed --status | grep -qxF "$(printf 'dialog\tConfig Parameters')" ||
  fail "the control channel shows no dialog: $(installed --status)"
echo "the first start shows the \"Config Parameters\" dialog (the control channel lists it)"
[ ! -e "$appdata/nuvaro.conf" ] || fail "a configuration before the dialog's OK"
import -window root "$work/dialog.png"
# OK, as the form lays the dialog out; Wine takes no typed keys on a display without a window
# manager, so the fields stay empty and the save's messages about them are answered.
dialog=$(xdotool search --onlyvisible --name "^Config Parameters$" | head -n 1)
# A first click activates the window; the second presses OK.
xdotool mousemove --window "$dialog" 100 230 click 1
sleep 0.5
xdotool mousemove --window "$dialog" 500 20 click 1
# The save tells of each empty field in a message box, answered here, and then writes the file.
answer_and_look() {
  installed --dismiss >/dev/null 2>&1 || true
  test -f "$appdata/nuvaro.conf"
}
wait_for 60 answer_and_look || fail "no nuvaro.conf in %LOCALAPPDATA%\\Nuvaro"
while installed --status | grep -q '^message'; do installed --dismiss >/dev/null; done
[ ! -e "$program_dir/nuvaro.conf" ] || fail "a configuration in the program's folder"
echo "after OK: %LOCALAPPDATA%\\Nuvaro\\nuvaro.conf"
daemon_runs() { pgrep -f 'Nuvaro shell.nuvaro_daemon\.exe' >/dev/null; }
wait_for 30 daemon_runs || fail "the installed daemon does not run: $(pgrep -af nuvaro)"
daemon=$(pgrep -f 'Nuvaro shell.nuvaro_daemon\.exe' | head -n 1)
[ "$(readlink "/proc/$daemon/cwd")" = "$(cd "$appdata" && pwd -P)" ] ||
  fail "the daemon works in $(readlink "/proc/$daemon/cwd")"
echo "the installed daemon runs in %LOCALAPPDATA%\\Nuvaro"
second=$( (cd "$program_dir" && "$root/scripts/wine-run" ./nuvaro_shell.exe) 2>&1 | tr -d '\r') &&
  fail "a second shell started"
[ "$second" = "nuvaro_shell: the shell already runs" ] || fail "a second start said: $second"
echo "a second start said: $second"

# 3. "Start with the session" shows the installer's value, which starts the shell: unticked, the
# user's own startup switch of that name turns it off for this user (HKLM's value stays); ticked
# again, the switch goes and the user gets no Run value of their own, which would start it twice.
user_run='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
user_switch='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run'
settings_window() { xdotool search --onlyvisible --name '^Settings$' | head -n 1; }
settings_closed() {
  installed --dismiss >/dev/null 2>&1 || true
  ! installed --status | grep -qxF "$(printf 'dialog\tSettings')"
}
# click_start_with_session NAME: the box clicked and OK pressed, as the window lays them out; the
# page is saved as WORK_FOLDER/settings-NAME.png before the click.
click_start_with_session() {
  installed --click Settings1 >/dev/null
  wait_for 30 test -n "$(settings_window)" || fail "the settings window did not show"
  local window
  window=$(settings_window)
  # A first click activates the window. The port, which the first start left empty, is typed:
  # the window refuses an empty one.
  xdotool mousemove --window "$window" 294 210 click 1
  sleep 0.5
  xdotool mousemove --window "$window" 294 210 click 1 key ctrl+a type 2002
  xdotool mousemove --window "$window" 117 21 click 1
  sleep 0.5
  import -window root "$work/settings-$1.png"
  # OK keeps its place from the window's lower right corner, however long the pages make it.
  local size
  size=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
  set -- "$1" $size
  xdotool mousemove --window "$window" 28 47 click 1 \
    mousemove --window "$window" $(($2 - 130)) $(($3 - 24)) click 1
  wait_for 30 settings_closed || fail "the settings window stayed open: $(installed --status)"
}
switch_of_the_user() { wine reg query "$user_switch" /v "Nuvaro shell" 2>/dev/null | tr -d '\r'; }
click_start_with_session ticked
switch_of_the_user | grep -qE 'REG_BINARY +03000000[0-9A-F]{16}$' ||
  fail "unticked, the user's startup switch is not off: $(switch_of_the_user)"
reg_has "$run_key" /v "Nuvaro shell" || fail "unticking took the installer's value away"
! reg_has "$user_run" /v "Nuvaro shell" || fail "unticked, the user has a Run value"
echo "the box showed the installer's value ticked; unticked, the user's startup switch is off"
# start_as_the_session [COMMAND...]: the value's command line as the login runs it, the quoted
# program and then its option, in the system folder; COMMAND (a timeout) runs it.
session_program=${session_command%\" *}
session_program=${session_program#\"}
session_option=${session_command##*\" }
start_as_the_session() {
  (cd "$drive/windows/system32" &&
    exec "$@" "$root/scripts/wine-run" "$session_program" "$session_option")
}
shell_runs() { pgrep -f 'nuvaro_shell\.exe' >/dev/null; }
shut_down() {
  installed --click ShutDown1 >/dev/null
  wait_for 30 gone || fail "the shell did not end: $(pgrep -af nuvaro_)"
}
gone() { ! pgrep -f 'nuvaro_(shell|daemon)\.exe' >/dev/null; }
# answer_start_up WHAT: once a shell answers, the boxes of its start-up (the configuration's empty
# fields) are answered until a click on a separator, which runs after them, has run.
answer_start_up() {
  wait_for 60 installed --status >/dev/null || fail "$1 ran no shell: $(cat "$work/session.out")"
  installed --click N1 >/dev/null 2>&1 &
  local click=$!
  pids+=("$click")
  while kill -0 "$click" 2>/dev/null; do
    installed --dismiss >/dev/null 2>&1 || true
    sleep 0.5
  done
  wait "$click" || fail "the start-up of $1 did not end"
}
shut_down
status=0
start_as_the_session timeout 60 </dev/null >"$work/session.out" 2>&1 || status=$?
[ "$status" -eq 0 ] ||
  fail "unticked, the session's start exited with $status: $(cat "$work/session.out")"
! shell_runs || fail "unticked, the session's start left a shell: $(pgrep -af nuvaro_)"
echo "unticked, the installer's command line ends at once with no shell left"
(cd "$program_dir" && exec "$root/scripts/wine-run" ./nuvaro_shell.exe) >"$work/session.out" 2>&1 &
pids+=($!)
answer_start_up "the Start menu's start"
click_start_with_session unticked
! reg_has "$user_switch" /v "Nuvaro shell" || fail "ticked, the switch stays: $(switch_of_the_user)"
! reg_has "$user_run" /v "Nuvaro shell" || fail "ticked, the user has a Run value of their own"
echo "ticked again, the switch is gone and the installer's value alone starts the shell"
shut_down
start_as_the_session >"$work/session.out" 2>&1 &
pids+=($!)
answer_start_up "the session's start, ticked,"
echo "ticked, the installer's command line starts the shell"

# 4. The silent uninstall ends the shell and its daemon, and leaves the user's folder.
# The uninstaller hands over to a copy of itself in the temporary folder and returns at once.
wine "$program_dir/Uninstall.exe" /S >/dev/null 2>&1
wait_for 30 gone || fail "still running after the uninstall: $(pgrep -af nuvaro_)"
uninstalled() { [ ! -e "$program_dir" ] && ! reg_has "$uninstall_key"; }
wait_for 60 uninstalled || fail "left in Program Files: $(ls -R "$program_dir" 2>&1)"
[ ! -e "$start_menu" ] || fail "the Start menu entry is left"
! reg_has "$run_key" /v "Nuvaro shell" || fail "the autostart entry is left"
! reg_has "$uninstall_key" || fail "the uninstall key is left"
[ -f "$appdata/nuvaro.conf" ] || fail "the user's configuration went with the program"
echo "uninstalled silently: no process, program file, Start menu entry, autostart entry or key; the user's folder stays"
