# Sourced by the scripts that print one line a step: step NAME LOG COMMAND... runs COMMAND with its
# whole output in $logs/LOG.log and prints one line; a failing step shows the log's last lines and
# ends the script with a verdict line naming $script. The caller sets logs and script.

step() {
  local name=$1 log="$logs/$2.log" begin=$SECONDS status=0
  shift 2
  "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    printf '%-28s ok   %4ds  %s\n' "$name" $((SECONDS - begin)) "$log"
    return
  fi
  printf '%-28s FAIL %4ds  %s (exit %d); its last lines:\n' "$name" $((SECONDS - begin)) "$log" \
    "$status"
  tail -n 40 "$log" | sed 's/^/    /'
  echo "$script: FAILED at \"$name\"; the full log is $log"
  exit 1
}
