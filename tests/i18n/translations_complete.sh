#!/usr/bin/env bash
# translations_complete.sh LUPDATE GENERATOR PROJECT TS...: updates a copy of each .ts file from
# the sources as the build does (GENERATOR, Qt's script, makes lupdate's project of PROJECT) and
# fails when a text has no finished translation, or when a translation is left whose text the
# sources no longer have.
set -euo pipefail
lupdate=$1 generator=$2 project=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -DIN_FILE="$project" -DOUT_FILE="$work/project.json" -P "$generator"
# NUVARO_LUPDATE_OPTIONS: the build's options for lupdate, separated by spaces.
read -r -a options <<<"$NUVARO_LUPDATE_OPTIONS"
failed=0
for ts in "$@"; do
  copy="$work/$(basename "$ts")"
  cp "$ts" "$copy"
  "$lupdate" -project "$work/project.json" "${options[@]}" -ts "$copy" >"$work/lupdate.log" 2>&1 ||
    { cat "$work/lupdate.log"; exit 1; }
  for kind in unfinished obsolete vanished; do
    count=$(grep -c "type=\"$kind\"" "$copy" || true)
    if [ "$count" -ne 0 ]; then
      echo "$(basename "$ts"): $count $kind entries; the texts:"
      grep -B2 "type=\"$kind\"" "$copy" | grep '<source>' | sed 's/^ */    /'
      failed=1
    fi
  done
  if ! cmp -s "$ts" "$copy"; then
    echo "$(basename "$ts") is not as lupdate writes it: run 'cmake --build <build> --target update_translations'"
    diff "$ts" "$copy" | head -n 20
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "every text has its translation in: $*"
exit "$failed"
