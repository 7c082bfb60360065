#!/usr/bin/env bash
# nuvaro_shell --check-config: the exact bytes a save would write on stdout, the writer's messages on
# stderr, exit 0; a reading error on stderr with exit 1; no file written either way.
#   check_config_cli.sh [EMULATOR] NUVARO_SHELL     (the Windows build runs it under scripts/wine-run)
set -u
shell=("$@")
windows=0
case "${shell[-1]}" in *.exe) windows=1 ;; esac
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# check FILE OUT ERR: --check-config FILE in $dir, its streams to OUT and ERR there; its exit code.
check() {
  (cd "$dir" && "${shell[@]}" --check-config "$1" >"$2" 2>"$3")
  local status=$?
  # A Windows program ends the lines of its messages with CR LF.
  [ "$windows" -eq 0 ] || sed -i 's/\r$//' "$dir/$3"
  return $status
}

printf '[server]\nport = 2002\ntraffic = 600\n[remote]\nname = hub\nlogin = me\n' > "$dir/in.conf"
check in.conf out.bin err.txt
[ $? -eq 0 ] || fail "exit code for a good file"
printf '[server]\r\n  port = 2002\r\n  traffic = 60\r\n\r\n[remote]\r\n  name = hub\r\n  login = me\r\n\r\n' > "$dir/expected.bin"
cmp -s "$dir/out.bin" "$dir/expected.bin" || fail "stdout bytes differ: $(od -c "$dir/out.bin" | head)"
printf '%s\n' "Ошибка записи конфига - не заполнен пароль" "Ошибка записи конфига - не указан speed_in" \
  "Ошибка записи конфига - не указан speed_out" > "$dir/expected.txt"
cmp -s "$dir/err.txt" "$dir/expected.txt" || fail "stderr differs: $(cat "$dir/err.txt")"
[ ! -e "$dir/nuvaro.conf" ] || fail "a file was written"

printf '[server]\nport = 2002 # main\n' > "$dir/bad.conf"
check bad.conf out2.bin err2.txt
[ $? -eq 1 ] || fail "exit code for a bad file"
[ ! -s "$dir/out2.bin" ] || fail "output for a bad file"
grep -qx "'2002 # main' is not a valid integer value" "$dir/err2.txt" || fail "message: $(cat "$dir/err2.txt")"

check absent.conf /dev/null err3.txt
[ $? -eq 1 ] || fail "exit code for a missing file"
if [ "$windows" -eq 1 ]; then
  # The full Windows path, and the system's own text for the error.
  grep -qE "^Cannot open file \"Z:.*\\\\absent\.conf\"\. .+" "$dir/err3.txt" \
    || fail "message: $(cat "$dir/err3.txt")"
  echo ok
  exit 0
fi
grep -qx "Cannot open file \"$dir/absent.conf\". No such file or directory" "$dir/err3.txt" \
  || fail "message: $(cat "$dir/err3.txt")"
# A FIFO is refused at once instead of blocking in open(); the time limit is only a safety net.
mkfifo "$dir/fifo.conf"
(cd "$dir" && timeout 20 "${shell[@]}" --check-config fifo.conf > out4.bin 2> err4.txt)
[ $? -eq 1 ] || fail "exit code for a FIFO"
[ ! -s "$dir/out4.bin" ] || fail "output for a FIFO"
grep -qx "Cannot open file \"$dir/fifo.conf\". Not a regular file" "$dir/err4.txt" \
  || fail "message: $(cat "$dir/err4.txt")"
echo ok
