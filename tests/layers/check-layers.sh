#!/usr/bin/env bash
# Fails when a file under netshell/ includes a header that lives under
# console/ (and nowhere netshell may look), or when a library netshell links
# is built from console/ (the report written at configure time).
set -uo pipefail
root=$1
report=$2
status=0
while IFS= read -r line; do
  header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"${line#*:}")
  file=${line%%:*}
  name=$(basename "$header")
  if [ -e "$root/$(dirname "$file")/$header" ] || [ -n "$(find "$root/netshell" "$root/wire" -name "$name" -print -quit 2>/dev/null)" ]; then
    continue
  fi
  if [ -n "$(find "$root/console" -name "$name" -print -quit)" ]; then
    echo "netshell includes a console header: $line"
    status=1
  fi
done < <(cd "$root" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' netshell | sed -E 's/^([^:]+):[0-9]+:/\1:/')
while IFS= read -r line; do
  case "$line" in
    *" console/"* | *" console")
      echo "netshell links a console library: $line"
      status=1
      ;;
  esac
done <"$report"
[ $status -eq 0 ] && echo "netshell stands on nothing of console/ ($(wc -l <"$report") link edges walked)"
exit $status
