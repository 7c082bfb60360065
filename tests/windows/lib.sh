# Helpers of the Windows end-to-end tests: waiting, free ports, the stand-in sites, and a look at
# the Windows processes Wine runs. Every process started goes into pids and ends with the test.
# wait_for and free_port are the Linux demo's (scripts/stand-ins.sh).
source "$root/scripts/stand-ins.sh"
pids=()
own_prefix=
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$own_prefix" ]; then WINEPREFIX=$own_prefix /usr/lib/wine/wineserver -k 2>/dev/null || true; fi
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# site_base NAME FOLDER: the base address of one stand-in site.
site_base() {
  tr ' ' '\n' <"$2/sites.out" | sed -n "s/^$1=//p" | head -n 1
}

# A Linux path as Wine's Windows programs name it.
windows_path() {
  printf 'Z:%s' "${1//\//\\}"
}

# True while a Windows process of that image name runs in the test's Wine prefix.
windows_process_runs() {
  ps -eo args= | grep -i -- "$1" | grep -qv grep
}

# lay_out_shell_folder NUVARO_SITES CA_FOLDER FOLDER [SAT_BALANCE]: starts the stand-in sites
# (balance endpoint, provider sites, satellite provider PS, whose page shows SAT_BALANCE when
# given), exports the settings that point the shell at them, and writes FOLDER/nuvaro.conf with the
# daemon's proxy on 127.0.0.1:$proxy_port.
lay_out_shell_folder() {
  local site name
  "$1" --account "e2e:e2e-pass:1500000000" --sat "PS:e2e-sat:e2e-sat-pass:${4:-}" \
    --cert "$2/server.crt" --key "$2/server.key" >"$3/sites.out" 2>"$3/sites.err" &
  pids+=($!)
  wait_for 30 grep -q . "$3/sites.out" || fail "nuvaro_sites did not start"
  for site in $(head -n 1 "$3/sites.out"); do
    name=${site%%=*}
    if [ "$name" = balance ]; then
      export NUVARO_BALANCE_URL=${site#*=}
    else
      export "NUVARO_SITE_$name=${site#*=}"
    fi
  done
  # The service's servers: documentation-range addresses, never contacted.
  export NUVARO_SERVER_EU=192.0.2.1 NUVARO_SERVER_RU_M10=192.0.2.2 NUVARO_SERVER_RU_M9=192.0.2.3
  export NUVARO_SERVER_UA=192.0.2.4 NUVARO_SERVER_USA=192.0.2.5
  export NUVARO_STATS_INTERVAL_MS=${NUVARO_STATS_INTERVAL_MS:-2000}
  unset NUVARO_DAEMON http_proxy https_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY all_proxy
  proxy_port=$(free_port)
  # The port of the remote's server, which the server check connects to.
  server_port=$(free_port)
  cat >"$3/nuvaro.conf" <<CONF
[server]
  port = 2002
  log = client.log
[remote]
  name = nuvarohub
  server = 192.0.2.1:$server_port
  login = e2e
  passwd = e2e-pass
  mtu = 500
  mru = 1400
  speed_in = 10000:50000
  speed_out = 13000
[local]
  remote = nuvarohub
  port = 127.0.0.1:$proxy_port
  service_int = 0
[balance]
  sat = PS
  satlogin = e2e-sat
  satpass = e2e-sat-pass
CONF
}

# start_display FOLDER: a private Xvfb with trayer as its X tray, where Wine docks the
# notification area's icons; exports DISPLAY.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
  pids+=($!)
  wait_for 30 grep -q . "$1/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$1/display")"
  NO_AT_BRIDGE=1 trayer --edge top --align right --widthtype request --height 24 \
    --transparent false >"$1/trayer.log" 2>&1 &
  pids+=($!)
  wait_for 30 xdotool search --class trayer || fail "trayer did not start"
}

# Wine's explorer hosts the notification area: the docked icon is its window of an icon's size.
tray_icon() {
  local window size
  for window in $(xdotool search --onlyvisible --class 'explorer\.exe'); do
    size=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
    set -- $size
    if [ "$1" -ge 8 ] && [ "$1" -le 64 ] && [ "$2" -ge 8 ] && [ "$2" -le 64 ]; then
      echo "$window"
      return 0
    fi
  done
  return 1
}

# use_own_prefix FOLDER: a Wine prefix of the caller's own, FOLDER/prefix, booted now on the
# current display: Wine's desktop and its notification area (explorer.exe) come up where the X tray
# is. A wineserver started earlier without that display would show the icons nowhere. The prefix's
# wineserver ends with the caller.
use_own_prefix() {
  export NUVARO_WINEPREFIX=$1/prefix WINEPREFIX=$1/prefix
  own_prefix=$WINEPREFIX
  "$root/scripts/wine-run" cmd /c exit
}

# new_shell_folder NUVARO_SITES CA_FOLDER FOLDER [SAT_BALANCE]: FOLDER made afresh and laid out for
# the shell as lay_out_shell_folder does, on a display and in a Wine prefix of its own.
new_shell_folder() {
  rm -rf "$3"
  mkdir -p "$3"
  lay_out_shell_folder "$@"
  start_display "$3"
  use_own_prefix "$3"
}

# The Windows shell $shell_exe in the folder $work: shell runs it with arguments as a user would
# from a console, start_shell starts the tray program there and waits until it answers (its
# process in shell_pid), daemon_pids lists the Windows daemons that run.
shell() { (cd "$work" && "$root/scripts/wine-run" "$shell_exe" "$@") | tr -d '\r'; }
start_shell() {
  (cd "$work" && exec "$root/scripts/wine-run" "$shell_exe") >>"$work/shell.out" 2>&1 &
  shell_pid=$!
  pids+=("$shell_pid")
  wait_for 90 shell --status || fail "the shell did not answer; $(cat "$work/shell.out")"
}
daemon_pids() { pgrep -f 'nuvaro_daemon\.exe' | sort || true; }
