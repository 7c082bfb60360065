# Helpers of the Windows end-to-end tests: waiting, free ports, the stand-in sites, and a look at
# the Windows processes Wine runs. Every process started goes into pids and ends with the test.
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# wait_for SECONDS COMMAND...: true once COMMAND succeeds, false when the time is up.
wait_for() {
  local limit=$1 i
  shift
  for ((i = 0; i < limit * 10; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# A TCP port on 127.0.0.1 that nothing listens on.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}

# start_sites NUVARO_SITES CA_FOLDER FOLDER: the stand-in balance endpoint and provider sites, the
# HTTPS ones with the test CA's server certificate; their base addresses go to FOLDER/sites.out.
start_sites() {
  "$1" --account "e2e:e2e-pass:1500000000" --cert "$2/server.crt" --key "$2/server.key" \
    >"$3/sites.out" 2>"$3/sites.err" &
  pids+=($!)
  wait_for 30 grep -q . "$3/sites.out" || fail "nuvaro_sites did not start"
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
