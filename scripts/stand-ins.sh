# shellcheck shell=bash
# Sourced by scripts/demo, scripts/desktop-screenshots, scripts/bench-servers and tests/windows/lib.sh
# (not run on its own): the processes a run starts and their stopping by process id, and the layout
# of a demo folder with the stand-ins: the stand-in daemon, the test CA, a configuration whose proxy
# listens on 127.0.0.1, the stand-in sites running with the settings pointing at them, and traffic
# through the daemon's proxy.

# Everything a run starts, stopped by process id (in reverse order) by stop_started.
pids=()
# True while the process runs (a child that has ended but is not reaped yet does not count).
running() {
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
  [ -n "$state" ] && [ "$state" != Z ]
}
stop_pid() {
  local pid=$1 i
  if running "$pid"; then
    kill -TERM "$pid" 2>/dev/null || true
    for i in $(seq 50); do
      running "$pid" || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}
stop_started() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do stop_pid "${pids[i]}"; done
  pids=()
}

# Polls a command until it succeeds, at most $1 seconds however long each try takes.
wait_for() {
  local end=$((SECONDS + $1))
  shift
  while :; do
    "$@" >/dev/null 2>&1 && return 0
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# A TCP port on 127.0.0.1 that nothing listens on.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}

# lay_out_demo BUILD DIR: makes DIR afresh from the Release tree BUILD, starts the stand-in sites,
# exports the settings that point at them and sets proxy_port and urls.
lay_out_demo() {
  local build=$1 demo=$2 site name base
  rm -rf "$demo"
  mkdir -p "$demo"
  cp "$build/daemon/nuvaro_daemon" "$demo/nuvaro_daemon"
  cp "$build/test-ca/curl-ca-bundle.crt" "$demo/curl-ca-bundle.crt"

  # The stand-in balance endpoint and provider sites; one line names every site's base address.
  local login="demo" passwd="demo-pass" sat_login="demo-sat" sat_pass="demo-sat-pass"
  "$build/sites/nuvaro_sites" --account "$login:$passwd:1500000000" \
    --sat "PS:$sat_login:$sat_pass" >"$demo/sites.out" 2>"$demo/sites.err" &
  pids+=($!)
  wait_for 30 grep -q . "$demo/sites.out" || { echo "nuvaro_sites did not start" >&2; return 1; }
  for site in $(head -n 1 "$demo/sites.out"); do
    name=${site%%=*}
    base=${site#*=}
    if [ "$name" = balance ]; then
      export NUVARO_BALANCE_URL=$base
    else
      export "NUVARO_SITE_$name=$base"
    fi
  done
  # The statistics are read every few seconds instead of every minute, so that the traffic sent
  # through the daemon's proxy shows in the menu soon.
  export NUVARO_STATS_INTERVAL_MS=${NUVARO_STATS_INTERVAL_MS:-3000}
  # The service's servers: documentation-range addresses, never contacted.
  export NUVARO_SERVER_EU=192.0.2.1 NUVARO_SERVER_RU_M10=192.0.2.2 NUVARO_SERVER_RU_M9=192.0.2.3
  export NUVARO_SERVER_UA=192.0.2.4 NUVARO_SERVER_USA=192.0.2.5
  unset NUVARO_DAEMON http_proxy https_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY all_proxy

  proxy_port=$(free_port)
  cat >"$demo/nuvaro.conf" <<CONF
[server]
  port = 2002
  log = client.log
  datatimeout = 180
[remote]
  name = nuvarohub
  server = $NUVARO_SERVER_EU:1025
  login = $login
  passwd = $passwd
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
  satlogin = $sat_login
  satpass = $sat_pass
  satsetspeed = 1
CONF
  echo "demo directory: $demo (daemon proxy on 127.0.0.1:$proxy_port, sites: $(head -n 1 "$demo/sites.out"))"

  # Requests through the daemon's proxy to the stand-in sites: the daemon logs each connection,
  # and the shell counts what is logged after it opened the log.
  urls=()
  for site in $(head -n 1 "$demo/sites.out"); do
    case ${site#*=} in http://*) urls+=("${site#*=}/") ;; esac
  done
}

push_traffic() {
  local url
  for url in "${urls[@]}"; do
    curl -s -o /dev/null --max-time 5 -x "http://127.0.0.1:$proxy_port" "$url" || true
  done
}
proxy_up() { curl -s -o /dev/null --max-time 2 -x "http://127.0.0.1:$proxy_port" "${urls[0]}"; }
# While the shell runs: a few requests every two seconds once the daemon listens.
keep_traffic_flowing() {
  while :; do
    proxy_up && push_traffic
    sleep 2
  done
}
