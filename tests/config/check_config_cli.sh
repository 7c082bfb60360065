#!/usr/bin/env bash
# nuvaro_shell --check-config: the exact bytes a save would write on stdout, the writer's messages on
# stderr, exit 0; a reading error on stderr with exit 1; no file written either way.
set -u
shell=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf '[server]\nport = 2002\ntraffic = 600\n[remote]\nname = hub\nlogin = me\n' > "$dir/in.conf"
(cd "$dir" && "$shell" --check-config in.conf > out.bin 2> err.txt)
[ $? -eq 0 ] || fail "exit code for a good file"
printf '[server]\r\n  port = 2002\r\n  traffic = 60\r\n\r\n[remote]\r\n  name = hub\r\n  login = me\r\n\r\n' > "$dir/expected.bin"
cmp -s "$dir/out.bin" "$dir/expected.bin" || fail "stdout bytes differ: $(od -c "$dir/out.bin" | head)"
printf '%s\n' "Ошибка записи конфига - не заполнен пароль" "Ошибка записи конфига - не указан speed_in" \
  "Ошибка записи конфига - не указан speed_out" > "$dir/expected.txt"
cmp -s "$dir/err.txt" "$dir/expected.txt" || fail "stderr differs: $(cat "$dir/err.txt")"
[ ! -e "$dir/nuvaro.conf" ] || fail "a file was written"

printf '[server]\nport = 2002 # main\n' > "$dir/bad.conf"
(cd "$dir" && "$shell" --check-config bad.conf > out2.bin 2> err2.txt)
[ $? -eq 1 ] || fail "exit code for a bad file"
[ ! -s "$dir/out2.bin" ] || fail "output for a bad file"
grep -qx "'2002 # main' is not a valid integer value" "$dir/err2.txt" || fail "message: $(cat "$dir/err2.txt")"

(cd "$dir" && "$shell" --check-config absent.conf > /dev/null 2> err3.txt)
[ $? -eq 1 ] || fail "exit code for a missing file"
grep -qx "Cannot open file \"$dir/absent.conf\". No such file or directory" "$dir/err3.txt" \
  || fail "message: $(cat "$dir/err3.txt")"
# A FIFO is refused at once instead of blocking in open(); the time limit is only a safety net.
mkfifo "$dir/fifo.conf"
(cd "$dir" && timeout 20 "$shell" --check-config fifo.conf > out4.bin 2> err4.txt)
[ $? -eq 1 ] || fail "exit code for a FIFO"
[ ! -s "$dir/out4.bin" ] || fail "output for a FIFO"
grep -qx "Cannot open file \"$dir/fifo.conf\". Not a regular file" "$dir/err4.txt" \
  || fail "message: $(cat "$dir/err4.txt")"
echo ok
